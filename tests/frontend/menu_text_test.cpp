// The menus' text entry over scripted keys, the text field's window onto a
// long text, its caret and highlight, the plain folding, the index stepping
// and the spinner's two halves.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/menu_icons.h"
#include "frontend/menu_items.h"
#include "frontend/menu_models.h"
#include "frontend/menu_text.h"
#include "frontend/menu_widgets.h"
#include "hal/clock.h"
#include "page_fixture.h"

namespace {

class MenuText : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    gMenu = MenuState{};
    MenuLoadTextures();
    MenuTextResetKey();
  }
};

TEST_F(MenuText, OneCharacterAKeyPressBackspaceAndTheLength) {
  struct Case {
    const char* before;
    int32_t max;
    std::string keys;
    const char* after;
  };
  const Case cases[] = {
      {"", 15, "+5 down A\n", "A"},                                       // held: types once
      {"", 15, "+5 down A\n+20 up A\n+20 down A\n", "AA"},                // released and pressed again
      {"", 15, "+5 down A\n+20 down B\n+20 up B\n", "AB"},                // the held A does not come back
      {"XY", 15, "+5 down BACKSPACE\n+20 up BACKSPACE\n+20 down BACKSPACE\n", ""},
      {"", 15, "+5 down BACKSPACE\n", ""},                                // nothing to erase
      {"ABC", 3, "+5 down D\n", "ABC"},                                   // full
      {"ABC", 3, "+5 down BACKSPACE\n+20 up BACKSPACE\n+20 down D\n", "ABD"},
      {"AB", 15, "+5 down ENTER\n+20 up ENTER\n+20 down ENTER\n", "AB"},  // Enter types nothing
  };
  for (const Case& c : cases) {
    char text[16] = {};
    std::strcpy(text, c.before);
    Script(c.keys + "+100000 end\n");
    MenuTextResetKey();
    int entered = 0;
    for (int i = 0; i < 200; ++i) entered += MenuTextEditKey(text, c.max) ? 1 : 0;
    EXPECT_STREQ(text, c.after) << c.keys;
    // Each press of Enter reports the entry's end, once.
    EXPECT_EQ(entered, c.keys.find("ENTER") == std::string::npos ? 0 : 2) << c.keys;
    Script("+1 up A\n+1 up B\n+1 up D\n+1 up BACKSPACE\n+1 up ENTER\n+100000 end\n");
    for (int i = 0; i < 20; ++i) AppPumpMessages();
  }
  // Typing is activity: a demo request goes, the idle time starts again.
  gRace.noHumanMode = MENU_DEMO_ATTRACT;
  char text[16] = {};
  MenuTextEditKey(text, 15);
  EXPECT_EQ(gRace.noHumanMode, 0);
  EXPECT_LT(AppTimerElapsed(MENU_IDLE_TIMER), 5u);
}

TEST_F(MenuText, TheFieldShowsTheTextsEndWithACaretAndLightsUnderTheCursor) {
  const char* text = "ABCDEFGHIJKLMNOPQRST";
  // The caret blinks a quarter second on, a quarter off, and drawing it
  // does not move the clock.
  for (uint32_t ms : {0u, 249u, 500u, 1010u}) {
    HalClockSet(ms);
    MenuTextField(100, 200, text, 1, 15, 1);
    EXPECT_STREQ(gMenuTextBuffer, "FGHIJKLMNOPQRST-") << ms;
    EXPECT_EQ(HalTimePeek(), ms);
  }
  for (uint32_t ms : {250u, 499u, 760u}) {
    HalClockSet(ms);
    MenuTextField(100, 200, text, 1, 15, 1);
    EXPECT_STREQ(gMenuTextBuffer, "FGHIJKLMNOPQRST") << ms;
  }
  MenuTextField(100, 200, text, 0, 30, 1);
  EXPECT_STREQ(gMenuTextBuffer, text);

  // The rectangle x .. x + 8w + 16 by y .. y + 12, left and top edges in.
  struct Case {
    int32_t x, y;
    bool inside;
  };
  const Case cases[] = {{100, 200, true}, {235, 211, true}, {236, 200, false}, {100, 212, false}, {99, 205, false}};
  for (const Case& c : cases)
    for (int32_t highlight : {0, 1}) {
      gMenu.cursorX = c.x;
      gMenu.cursorY = c.y;
      gMenu.pressEdge = 1;
      PageCallsReset();
      const uint8_t clicked = MenuTextField(100, 200, "NAME", 0, 15, highlight);
      const bool lit = c.inside && highlight;
      EXPECT_EQ(clicked, lit ? 1 : 0) << c.x << "," << c.y << " " << highlight;
      EXPECT_EQ(PageCallsStarting("Shade").size(), lit ? 1u : 0u);
      if (lit) {
        EXPECT_EQ(PageCallsStarting("Shade")[0], "Shade 100,200-236,212 alpha 100");
      }
      gMenu.pressEdge = 0;
      EXPECT_EQ(MenuTextField(100, 200, "NAME", 0, 15, highlight), 0);
    }
}

// A menu file that is not there leaves its part of the menus blank and is
// named once on standard error, however often it is asked for.
TEST_F(MenuText, AMissingMenuFileIsNamedOnceOnStandardError) {
  ASSERT_EQ(std::remove("typhab1.3df"), 0);
  ASSERT_EQ(std::remove("boutr01.3ds"), 0);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 2; ++i) {
    MenuLoadTextures();
    MenuLoadModels();
    MenuLoadBackground("nothere.qvr");
  }
  MenuFreeModels();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "menu file typhab1.3df is missing or damaged: the menus go on without it\n"
            "menu file boutr01.3ds is missing or damaged: the menus go on without it\n"
            "menu file nothere.qvr is missing or damaged: the menus go on without it\n");
  EXPECT_EQ(gMenu.fontEntry[1], -1);
  EXPECT_EQ(gMenu.background, nullptr);
}

TEST_F(MenuText, PlainFoldingCuttingAndTheTableText) {
  struct Case {
    unsigned char in;
    char out;
  };
  const Case cases[] = {{0xC0, 'A'}, {0xC6, 'A'}, {0xE5, 'A'}, {0xC7, 'C'}, {0xE7, 'C'}, {0xC9, 'E'}, {0xEB, 'E'},
                        {0xD9, 'U'}, {0xFC, 'U'}, {'a', 'A'}, {'z', 'Z'}, {'Q', 'Q'}, {'!', '!'}, {'7', '7'},
                        {' ', ' '},  {'[', ' '}, {'~', ' '}, {0xD1, ' '}, {0x85, ' '}, {0x1F, ' '}};
  for (const Case& c : cases) EXPECT_EQ(MenuTextFoldPlain(static_cast<char>(c.in)), c.out) << int{c.in};
  const char* table[] = {"tcp/ip connection", "modem"};
  int32_t index = 0;
  MenuListTextPlain(10, 20, table, &index);
  EXPECT_STREQ(gMenuTextBuffer, "TCP/IP CONN");
  index = 1;
  MenuListText(10, 20, table, &index);
  EXPECT_STREQ(gMenuTextBuffer, "modem");
  MenuTextDraw(0, 0, "abcdef", 4);
  EXPECT_STREQ(gMenuTextBuffer, "abcd");
  MenuTextDraw(0, 0, "ab", 4);
  EXPECT_STREQ(gMenuTextBuffer, "ab");
}

TEST_F(MenuText, StepIndexWrapsBothWays) {
  struct Case {
    int32_t from, step, count, to;
  };
  for (const Case& c : {Case{0, -1, 4, 3}, Case{3, 1, 4, 0}, Case{1, 1, 4, 2}, Case{0, 1, 1, 0}, Case{4, 0, 5, 4}}) {
    int32_t v = c.from;
    MenuStepIndex(&v, c.step, c.count);
    EXPECT_EQ(v, c.to) << c.from << " " << c.step << " " << c.count;
  }
}

TEST_F(MenuText, TheSpinnersHalvesAnswerAPressAndOutsideNothingIsDrawn) {
  struct Case {
    int32_t x, y, result;
    const char* decal;  // the arrow drawn, or none
  };
  const Case cases[] = {
      {300, 100, -1, "v 0"}, {312, 114, -1, "v 0"}, {300, 115, 1, "v 14"}, {305, 125, 1, "v 14"},
      {313, 105, 0, nullptr}, {299, 105, 0, nullptr}, {305, 126, 0, nullptr}, {305, 99, 0, nullptr},
  };
  for (const Case& c : cases) {
    gMenu.cursorX = c.x;
    gMenu.cursorY = c.y;
    gMenu.pressEdge = 1;
    PageCallsReset();
    EXPECT_EQ(MenuSpinner(300, 100), c.result) << c.x << "," << c.y;
    const std::vector<std::string> decals = PageCallsStarting("Decal");
    if (!c.decal) {
      EXPECT_TRUE(decals.empty());
      continue;
    }
    ASSERT_EQ(decals.size(), 1u);
    const bool lower = std::string(c.decal) == "v 14";
    EXPECT_EQ(decals[0].rfind(lower ? "Decal 300,114-313,125" : "Decal 300,100-313,111", 0), 0u) << decals[0];
    gMenu.pressEdge = 0;
    EXPECT_EQ(MenuSpinner(300, 100), 0);
  }
}

}  // namespace
