// One copy per session: the start that finds another copy running, and the
// requests that reach the running copy (show itself, end as at log-off).
#include <cstdint>
#include <functional>
#include <vector>

#include "app/startup.h"
#include "platform/headless/instance_world.h"
#include "platform/instance.h"
#include "platform/registry_os.h"
#include "settings/autorun.h"
#include "settings/store.h"
#include "tests/host/fixture.h"
#include "ui/dialogs.h"
#include "ui/options_form.h"
#include "ui/splash_form.h"

namespace qvtest {
namespace {

using plat::BoxResult;
using plat::CopyCommand;
using plat::headless::CopyWorld;

// Stands for the process ending where the real backend calls ExitProcess: it
// unwinds out of the box or dialog whose window the shutdown destroyed.
struct ProcessEnded {};

class SingleCopyTest : public ProgramTest {
 public:
  CopyWorld& copies() { return plat::headless::Copies(); }
  // What the backend does when the request's message arrives; the answer.
  std::intptr_t Request(CopyCommand command) {
    const std::intptr_t answer = plat::AnswerRequest(static_cast<std::uintptr_t>(command));
    if (copies().processEnded) throw ProcessEnded{};
    return answer;
  }
  std::uint32_t StoredDword(const char* name) {
    const plat::headless::RegValue* v = world().FindValue(SettingsKeyPath, name);
    if (!v || v->data.size() != 4) return 0;
    return v->data[0] | v->data[1] << 8 | v->data[2] << 16 | std::uint32_t{v->data[3]} << 24;
  }
  // The first start on this PC: the first-run box is the only box.
  void FirstStart() { world().keys[plat::headless::KeyName(RunKeyPath)]; }
};

TEST_F(SingleCopyTest, TheFirstCopyClaimsAndRunsWithoutLookingForAnother) {
  StoreDefaults();
  Boot();
  EXPECT_TRUE(copies().claimed);
  EXPECT_EQ(copies().windowSearches, 0);
  EXPECT_TRUE(copies().sent.empty());
  ASSERT_NE(LBMainForm, nullptr);
  EXPECT_EQ(world().notifications.size(), 1u) << "its icon";
}

// The other copy's window may exist at once, come once it has started, never
// come, or not answer: in every case this start ends, having shown nothing,
// created no form and not touched the settings. With an empty registry a
// start that went on would show the first-run box and create the key. The
// show message comes first; a copy that does not take it (an older version)
// is asked by number, one that does not answer is not asked again.
TEST_F(SingleCopyTest, ASecondStartAsksTheRunningCopyToShowItselfAndEnds) {
  using Sent = CopyWorld::Sent;
  struct Case {
    const char* what;
    std::uint64_t windowFrom;
    bool answers;
    std::vector<Sent> sent;
    std::uint64_t minWait, maxWait;  // virtual milliseconds
    bool knowsShow = true;
  } cases[] = {
      {"window there", 0, true, {Sent::ShowMessage}, 0, 0},
      {"window made while waiting", 1250, true, {Sent::ShowMessage}, 1250, 1350},
      {"window made just in time", 4950, true, {Sent::ShowMessage}, 4950, 5000},
      {"window that does not answer", 0, false, {Sent::ShowMessage}, 0, 0},
      {"no window at all", CopyWorld::kNever, true, {}, 5000, 5100},
      {"an older copy", 0, true, {Sent::ShowMessage, Sent::ShowByNumber}, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    copies().otherCopyRuns = true;
    copies().otherWindowFrom = c.windowFrom;
    copies().otherAnswers = c.answers;
    copies().otherKnowsShow = c.knowsShow;

    EXPECT_FALSE(StartUp());
    EXPECT_EQ(copies().sent, c.sent);
    EXPECT_GE(world().now, c.minWait);
    EXPECT_LE(world().now, c.maxWait);
    if (c.windowFrom != 0) {
      EXPECT_GT(copies().windowSearches, 1) << "it looked again";
    }
    EXPECT_FALSE(copies().claimed);
    EXPECT_TRUE(copies().filtersOpened.empty());

    EXPECT_EQ(FormCount(), 0u);
    EXPECT_EQ(LBMainForm, nullptr);
    EXPECT_TRUE(world().boxes.empty());
    EXPECT_TRUE(world().keys.empty());
    EXPECT_TRUE(world().valueWrites.empty());
    EXPECT_EQ(world().openKeys, 0);
    EXPECT_TRUE(world().notifications.empty());
    EXPECT_TRUE(world().timers.empty());
  }
}

// A copy started with administrator rights (by an installer, or "Run as
// administrator") must still take a later start's show request: it lets the
// show message (and no other) through the system's filter, per window where
// the system can, else for the whole process, and not at all on systems
// without either call. It does so before the first-run box, during which a
// start may come.
TEST_F(SingleCopyTest, TheRunningCopyLetsRequestsThroughTheMessageFilter) {
  using Filter = CopyWorld::Filter;
  struct Case {
    const char* system;
    bool windowFilter, processFilter;
    std::vector<Filter> opened;
  } cases[] = {
      {"Windows 7 and later", true, true, {Filter::Window}},
      {"Windows Vista", false, true, {Filter::Process}},
      {"before Vista", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    SetUp();
    copies().hasWindowFilter = c.windowFilter;
    copies().hasProcessFilter = c.processFilter;
    FirstStart();
    std::vector<Filter> openedAtTheBox;
    world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
      openedAtTheBox = copies().filtersOpened;
      return BoxResult::Ok;
    });
    Boot();  // the first run: its box comes before any form
    ASSERT_EQ(world().boxes.size(), 1u);
    EXPECT_EQ(openedAtTheBox, c.opened);
    EXPECT_EQ(copies().filtersOpened, c.opened);
    Shutdown();
    booted_ = false;
  }
}

TEST_F(SingleCopyTest, AStartWhileTheRunningCopyEndsRunsOnceThatCopyHasLetGo) {
  StoreDefaults();
  copies().otherCopyRuns = true;
  copies().otherWindowFrom = CopyWorld::kNever;  // its window is gone already
  copies().otherCopyEndsAt = 700;
  Boot();
  EXPECT_TRUE(copies().claimed);
  EXPECT_TRUE(copies().sent.empty());
  EXPECT_GE(world().now, 700u);
  EXPECT_LE(world().now, 800u);
  ASSERT_NE(LBMainForm, nullptr);
  EXPECT_TRUE(world().boxes.empty());
}

TEST_F(SingleCopyTest, RequestNumbers) {
  // Installers send these numbers: they do not change.
  const struct {
    std::uintptr_t number;
    CopyCommand command;
  } cases[] = {
      {0, CopyCommand::None},
      {1, CopyCommand::Show},
      {2, CopyCommand::End},
      {3, CopyCommand::None},
      {static_cast<std::uintptr_t>(-1), CopyCommand::None},
      {static_cast<std::uintptr_t>(0x100000001ull), CopyCommand::None},  // 64-bit wParam
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::CommandOf(c.number), c.command) << c.number;
    // Refused: the sender learns that no copy of ours took it.
    if (c.command == CopyCommand::None) {
      EXPECT_EQ(plat::AnswerRequest(c.number), 0) << c.number;
    }
  }
  EXPECT_TRUE(copies().earlyAnswers.empty());
  EXPECT_FALSE(plat::App().Terminated());
}

TEST_F(SingleCopyTest, TheShowRequestShowsTheHiddenMainWindowAndOnlyRaisesAShownOne) {
  StoreDefaults();
  Boot();
  ASSERT_FALSE(main().Visible());

  EXPECT_EQ(Request(CopyCommand::Show), 1);
  EXPECT_TRUE(main().Visible());
  const int raised = Raised(&main());

  // Unlike a left click on the icon, a second request never hides it.
  Request(CopyCommand::Show);
  EXPECT_TRUE(main().Visible());
  EXPECT_EQ(Raised(&main()), raised + 1);

  EXPECT_TRUE(world().boxes.empty());
  EXPECT_FALSE(plat::App().Terminated());
}

TEST_F(SingleCopyTest, AShowRequestBeforeOrAfterTheMainWindowExistsDoesNothing) {
  // During the first-run box no form exists yet.
  FirstStart();
  world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
    Request(CopyCommand::Show);
    return BoxResult::Ok;
  });
  Boot();
  EXPECT_FALSE(main().Visible());
  EXPECT_EQ(world().boxes.size(), 1u);

  // While the program ends its main window still exists: a user who may not
  // write the key gets the save's error box, and a start during it finds
  // this copy still running.
  world().refusedAccess[plat::headless::KeyName(SettingsKeyPath)] = plat::reg::kSetValue;
  bool shownWhileEnding = true;
  world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
    EXPECT_NE(LBMainForm, nullptr);
    EXPECT_EQ(Request(CopyCommand::Show), 1);
    shownWhileEnding = LBMainForm && LBMainForm->Visible();
    return BoxResult::Ok;
  });
  Shutdown();
  EXPECT_EQ(world().boxes.size(), 2u) << "the save's error box";
  EXPECT_FALSE(shownWhileEnding);
  ASSERT_EQ(LBMainForm, nullptr);
  EXPECT_FALSE(plat::App().OnShowRequest) << "bound to the destroyed window";
  Request(CopyCommand::Show);
  EXPECT_EQ(FormCount(), 0u);
}

TEST_F(SingleCopyTest, TheEndRequestSavesWithoutAQuestion) {
  StoreDefaults();
  Boot();
  main().Edit1.UserEdited("40");
  const std::size_t forms = FormCount();

  EXPECT_THROW(Request(CopyCommand::End), ProcessEnded);
  // Answered while the program still ran: the process ends without returning
  // an answer, and an installer waiting for one would give up after 5 s.
  EXPECT_EQ(copies().earlyAnswers, (std::vector<CopyWorld::EarlyAnswer>{{1, forms, false}}));
  EXPECT_TRUE(world().boxes.empty()) << "no \"Do you really want to unload\"";
  EXPECT_TRUE(plat::App().Terminated());
  EXPECT_EQ(FormCount(), 0u);
  EXPECT_EQ(StoredDword("FreeNowSize"), 40u);
  EXPECT_EQ(world().notifications.back().op, plat::NotifyOp::Delete);
  EXPECT_TRUE(world().icons.empty());
}

// The program ends cleanly from inside a dialog's or a box's nested loop, as
// at log-off: every form destroyed newest first, the settings saved, no
// further box.
TEST_F(SingleCopyTest, TheEndRequestEndsTheProgramWithADialogOrBoxOpen) {
  struct Case {
    const char* what;
    std::function<void(SingleCopyTest&)> open;
    std::size_t boxes;  // the question itself
  } cases[] = {
      {"options dialog",
       [](SingleCopyTest& t) {
         t.world().modalScripts.push_back([&t](plat::Form&) {
           ASSERT_TRUE(OptionsOpen);
           t.Request(CopyCommand::End);
         });
         ShowOptions();
       },
       0},
      {"about box",
       [](SingleCopyTest& t) {
         t.world().modalScripts.push_back([&t](plat::Form&) { t.Request(CopyCommand::End); });
         ShowAbout();
       },
       0},
      {"exit question",
       [](SingleCopyTest& t) {
         t.world().boxAnswers.push_back([&t](const plat::headless::BoxRecord&) {
           t.Request(CopyCommand::End);
           return BoxResult::No;
         });
         t.main().ExitSBClick();
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    StoreDefaults();
    Boot();
    main().Edit1.UserEdited("48");

    EXPECT_THROW(c.open(*this), ProcessEnded);
    EXPECT_EQ(world().boxes.size(), c.boxes);
    EXPECT_EQ(FormCount(), 0u);
    EXPECT_FALSE(OptionsOpen);
    EXPECT_EQ(OptionsForm, nullptr);
    EXPECT_EQ(StoredDword("FreeNowSize"), 48u);
    EXPECT_TRUE(world().icons.empty());
    plat::App().Reset();
  }
}

TEST_F(SingleCopyTest, AnEndRequestDuringTheStartUpStopsTheLoopAndTheShutdownSaves) {
  // The first-run box is open: the program is not running yet.
  FirstStart();
  world().boxAnswers.push_back([&](const plat::headless::BoxRecord&) {
    Request(CopyCommand::End);  // no shutdown yet, so no ProcessEnded
    return BoxResult::Ok;
  });
  Boot();
  EXPECT_TRUE(plat::App().Terminated());
  EXPECT_FALSE(SplashForm->Visible()) << "the loop never started";
  plat::App().DestroyForms();
  EXPECT_EQ(StoredDword("FreeNowSize"), 8u) << "the setting, not the window's design value";
  EXPECT_EQ(world().boxes.size(), 1u);
}

}  // namespace
}  // namespace qvtest
