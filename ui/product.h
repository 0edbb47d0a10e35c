// The product's name as the user sees it: the application title, the end of
// every status line, the about box.
#pragma once

inline constexpr char ProductName[] = "Quorvane";
