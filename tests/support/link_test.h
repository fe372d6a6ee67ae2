// The link as the tests run it against a server on 127.0.0.1: its questions
// go to scripted prompts and the program's end is recorded instead of done,
// so a test reads both back. As members of a fixture (LinkTest,
// FakeServerLinkTest) or as one local object (FakeServerLink).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "link/program_end.h"
#include "link/prompts.h"
#include "link/server_link.h"
#include "support/fake_server.h"

namespace korva::test {

class LoopbackLink {
 public:
  LoopbackLink() {
    link.SetPrompts(&prompts);
    link.SetProgramEnd(&end);
    link.SetHost("127.0.0.1");
  }
  // Points the link at a server the test made itself.
  void Use(const FakeServer& server) { link.SetPort(server.PortText()); }
  void Use(int port) { link.SetPort(std::to_string(port)); }

  ServerLink link;
  ScriptedPrompts prompts;
  RecordingProgramEnd end;
};

// The link and the scripted fake server it talks to.
class FakeServerLink : public LoopbackLink {
 public:
  explicit FakeServerLink(FakeServer::Script script) : server(std::move(script)) { Use(server); }

  FakeServer server;
};

class LinkTest : public ::testing::Test, public LoopbackLink {};

class FakeServerLinkTest : public ::testing::Test, public FakeServerLink {
 protected:
  explicit FakeServerLinkTest(FakeServer::Script script) : FakeServerLink(std::move(script)) {}
};

}  // namespace korva::test
