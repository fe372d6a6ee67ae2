// The LibreOffice driver with stand-in programs: an office that renders the
// document to "PDF" in the folder it is given, and an `lp` that records the
// job, accepts it, refuses it, or says nothing of a request id. Only a job
// the spooler took counts as printed; otherwise the reason is kept, in the
// spooler's words where it gave some. (LibreOffice's own print option
// would end with success having printed nothing.)
#include "batch/libreoffice_word_basic.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "support/files.h"

namespace korva {
namespace {

void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

class LibreOfficeWordBasicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(document) << "{\\rtf1 x}";
    // The office: the input (last argument) copied as "PDF" into --outdir.
    WriteScript(office,
                "while [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=$2; shift; done\n"
                "{ printf 'PDF:'; cat \"$1\"; } > \"$out/doc.pdf\"\n");
  }
  // An lp that records its arguments and the file, says `said` and ends with `status`.
  void WriteLp(const std::string& said, int status) {
    WriteScript(lp, "printf '%s\\n' \"$@\" > " + lpArgs + "\nfor a; do f=$a; done\ncat \"$f\" > " +
                        submitted + "\n" + said + "\nexit " + std::to_string(status) + "\n");
  }
  bool Print(std::string& reason, const std::string& officeProgram) {
    LibreOfficeWordBasic word(officeProgram, lp);
    bool printed = word.FileNew() && word.InsertFile(document, 0) && word.FilePrint(0, document);
    reason = word.FailureReason();
    word.FileClose(2);
    word.FileExit();
    return printed;
  }

  QTemporaryDir dir;
  std::string office = dir.path().toStdString() + "/soffice";
  std::string lp = dir.path().toStdString() + "/lp";
  std::string lpArgs = dir.path().toStdString() + "/lp-args";
  std::string submitted = dir.path().toStdString() + "/submitted";
  std::string document = dir.path().toStdString() + "/@@temp.rtf";
};

TEST_F(LibreOfficeWordBasicTest, TheDocumentGoesToTheSpoolerAsPdf) {
  WriteLp("echo 'request id is PDF-7 (1 file(s))'", 0);
  std::string reason;
  EXPECT_TRUE(Print(reason, office));
  EXPECT_EQ(reason, "");
  EXPECT_EQ(test::ReadFileBytes(submitted), "PDF:{\\rtf1 x}");
  std::string args = test::ReadFileBytes(lpArgs);
  EXPECT_EQ(args.rfind("-t\n@@temp\n", 0), 0u) << args;  // the job's title
}

TEST_F(LibreOfficeWordBasicTest, WhatIsNotTakenIsNotPrintedAndSaysWhy) {
  struct Case {
    const char* name;
    std::string lpBody;
    int status;
    std::string why;
  } cases[] = {
      {"no printer", "echo 'lp: Error - No default destination.' >&2", 1,
       "lp: Error - No default destination."},
      {"refused", "echo 'lp: Destination \"PDF\" is not accepting jobs.' >&2", 1,
       "is not accepting jobs"},
      {"no request id", ":", 0, "причина не названа"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLp(c.lpBody, c.status);
    std::string reason;
    EXPECT_FALSE(Print(reason, office));
    EXPECT_NE(reason.find("не приняла задание"), std::string::npos) << reason;
    EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
  }
}

TEST_F(LibreOfficeWordBasicTest, NoOfficeOrNoSpoolerIsNamed) {
  WriteLp("echo 'request id is PDF-1 (1 file(s))'", 0);
  std::string reason;
  WriteScript(dir.path().toStdString() + "/broken", "exit 1\n");
  EXPECT_FALSE(Print(reason, dir.path().toStdString() + "/broken"));
  EXPECT_NE(reason.find("не смог подготовить"), std::string::npos) << reason;
  EXPECT_FALSE(std::filesystem::exists(submitted));  // nothing reached the spooler

  std::filesystem::remove(lp);
  LibreOfficeWordBasic word(office, lp);
  EXPECT_TRUE(word.FileNew() && word.InsertFile(document, 0));
  EXPECT_FALSE(word.FilePrint(0, document));
  EXPECT_NE(word.FailureReason().find("нет системы печати"), std::string::npos)
      << word.FailureReason();
}

}  // namespace
}  // namespace korva
