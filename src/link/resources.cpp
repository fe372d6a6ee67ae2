// Server text files through the run-long cache: one file, or a group of
// files in one request.
#include "link/prompts.h"
#include "link/server_link.h"

namespace korva {

namespace {

std::string JoinWithCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return text;
}

// A missing or empty file yields no lines at all.
void DropLoneEmptyLine(std::vector<std::string>& lines) {
  if (lines.size() == 1 && lines[0].empty()) lines.clear();
}

}  // namespace

int ServerLink::GetTextResource(int path, std::string_view db, std::string_view file,
                                std::vector<std::string>& lines) {
  std::string key = CacheKey(FileSpec(path, db, file));
  lines.clear();
  if (const std::string* cached = cache_.Find(key)) {
    lines = SplitLines(*cached);
    DropLoneEmptyLine(lines);
    // A cache hit returns kValid without any request; the key was already made upper case above.
    return kValid;
  }
  int rc;
  for (;;) {
    ResultList result;
    rc = ReadTextFile(path, db, file, result);
    lines = result.Texts();
    // Only a single-line answer that parses as a number is taken for a return code.
    std::optional<int32_t> code = lines.size() == 1 ? ParseDecimal(lines[0]) : std::nullopt;
    // A failed command with a negative code clears the lines and lets Ask decide. Yes fetches
    // again, and No returns the failure with no lines.
    if (rc == kFailed && code && *code < 0) {
      QString text =
          tr("Ошибка при получении ресурса (%1). Повторить?").arg(QString::fromStdString(lines[0]));
      lines.clear();
      if (Ask(text)) continue;
    }
    break;
  }
  // Only a valid answer is cached, as its lines joined by CR LF. A failed file is asked for again
  // at the next call.
  if (rc == kValid) cache_.Store(key, JoinWithCrLf(lines));
  DropLoneEmptyLine(lines);
  return rc;
}

int ServerLink::GetTextResources(std::vector<std::string>& specs, std::vector<std::string>& texts) {
  texts.clear();
  int rc = kValid;
  std::vector<std::string> kept;
  std::vector<std::string> missing;
  for (const std::string& spec : specs) {
    if (const std::string* cached = cache_.Find(spec)) {
      kept.push_back(spec);
      texts.push_back(EncodeLineBreaks(*cached));
    } else {
      // Missing specs are requested, cached and returned under their upper-case key.
      missing.push_back(CacheKey(spec));
    }
  }
  specs = std::move(kept);

  if (!missing.empty()) {
    std::vector<std::string> answer;
    int fetched = ReadTextFiles(missing, answer);
    // Texts pair with specs by position, so a count mismatch caches nothing and counts as a
    // failure.
    if (fetched == kValid && answer.size() == missing.size()) {
      for (size_t i = 0; i < missing.size(); ++i) {
        cache_.Store(missing[i], DecodeLineBreaks(answer[i]));
        specs.push_back(missing[i]);
        texts.push_back(std::move(answer[i]));
      }
    } else {
      // A kValid command whose answer count was wrong becomes kFailed; any other result is passed
      // on.
      rc = fetched == kValid ? kFailed : fetched;
    }
  }

  // The walk runs backwards so that each erase leaves lower indices valid, with specs and texts
  // erased together.
  for (size_t i = texts.size(); i-- > 0;) {
    if (texts[i].empty()) {
      texts.erase(texts.begin() + static_cast<ptrdiff_t>(i));
      specs.erase(specs.begin() + static_cast<ptrdiff_t>(i));
    }
  }
  // One message covers the whole group, shown only on failure and only when prompts_ is set.
  if (rc != kValid && prompts_ != nullptr)
    prompts_->ShowMessage(Caption(), tr("Ошибка при групповом получении ресурсов").toStdString(),
                          PromptIcon::kExclamation);
  return rc;
}

}  // namespace korva
