// The pickers' environment in tests: the demo's message file, the real
// localisation of the workstation, and a server the test chooses.
#pragma once

#include <gtest/gtest.h>

#include "app/localize.h"
#include "app/message_table.h"
#include "dialogs/dialog_env.h"

namespace korva::test {

struct DialogTestEnv {
  explicit DialogTestEnv(DialogServer* server, int portion = 3, bool fast = false,
                         const char* messageFile = KORVA_DEMO_CLIENT "/KORVAMSG.TXT") {
    table.Load(messageFile);
    // Texts a test compares with must exist, or a caption left as "@N"
    // would compare equal to an empty message.
    for (int n : {15, 112, 176, 177, 311, 710, 717, 866})
      if (table.Message(n).empty()) ADD_FAILURE() << "message " << n << " has no text";
    env.server = server;
    env.message = [this](int n) { return table.Message(n); };
    env.localize = [this](QWidget* window) {
      LocalizeCaptions(window, table);
      ApplyFonts(window, "Arial", 204);
    };
    env.dictionPortion = portion;
    env.dictionFast = fast;
  }
  MessageTable table;
  DialogEnv env;
};

}  // namespace korva::test
