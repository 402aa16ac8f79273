// The input window: the player's typing becomes the global variable "InputText".
#include "message/input_window.h"

#include "kit/text_entry.h"
#include "message_fixture.h"

namespace {

using message_test::MessageTest;

// The backspace must take off the whole last character, three bytes in UTF-8, or the retyped text
// would not come out right.
TEST_F(MessageTest, InputWindowStoresTheTypedText) {
  ASSERT_EQ(Load("message1{名前は？;}\n"), 0);
  const int id = manager_->CreateWindow(MessageWindowManager::kInputWindow, 1, -1, 0, 100, 200, 40);
  ASSERT_GE(id, 0);
  Frame();
  auto window = std::dynamic_pointer_cast<InputWindow>(Window(id));
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->waiting_for_key());
  kit::test::TypeText("ベルモラ");
  kit::test::PressTextKey(kit::input::kBackspace);
  kit::test::TypeText("ラ!");
  Frames(3);
  // Typing alone leaves the variable unset, which reads as "NULL"; only Return stores the text.
  EXPECT_EQ(manager_->GetVariable("InputText", -1), "NULL");
  kit::test::PressTextKey(kit::input::kReturn);
  Frame();
  EXPECT_EQ(manager_->GetVariable("InputText", -1), "ベルモラ!");
  // The same frame that stores the text also drops the window, so its number finds nothing.
  EXPECT_FALSE(Window(id));
  // The entry went with the window.
  EXPECT_EQ(kit::input::GetTextEntryState(window->text_entry()), -1);
}

}  // namespace
