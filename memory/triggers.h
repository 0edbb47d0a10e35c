// When the engine runs: on demand, once after start-up, in the background;
// and the switch of background cleaning.
#pragma once

void FreeNowBtnClick();
void StartupTimerTimer();
void AutoFreeTimerTimer();
void EnableAutoClean();
void DisableAutoClean();
void AutoCleanMIClick();
