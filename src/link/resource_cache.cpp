/*
 * Keeps server text files for the run and fetches the missing ones through the ServerLink. Every
 * key passes through CacheKey, so lookups and stores agree on letter case. GetTextResource serves
 * one file from the cache or from a ReadTextFile loop that may offer a retry. GetTextResources
 * splits a group into cached and missing specs and fetches all the missing ones in one
 * ReadTextFiles call.
 */
#include "link/resource_cache.h"

#include <QCoreApplication>

#include "link/prompts.h"
#include "link/server_link.h"
#include "platform/text.h"

namespace korva {

// FileSpec(10, "DB", "menu.txt") gives "10.DB.menu.txt".
std::string FileSpec(int path, std::string_view db, std::string_view file) {
  std::string spec = std::to_string(path);
  spec.append(".").append(db).append(".").append(file);
  return spec;
}

std::string CacheKey(std::string_view spec) {
  // The table is built once, on first use. Each byte is mapped through it on its own, so names are
  // upper-cased as that single-byte code page reads them.
  static const std::array<unsigned char, 256> upper = CodePage::Windows1251().UpperTable();
  std::string key(spec);
  for (char& c : key) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
  return key;
}

const std::string* ResourceCache::Find(std::string_view spec) const {
  auto it = entries_.find(CacheKey(spec));
  return it == entries_.end() ? nullptr : &it->second;
}

void ResourceCache::Store(std::string_view spec, std::string text) {
  // emplace does nothing when the key already exists, so the first stored text wins.
  entries_.emplace(CacheKey(spec), std::move(text));
}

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

int TextResources::GetTextResource(int path, std::string_view db, std::string_view file,
                                   std::vector<std::string>& lines) {
  std::string spec = FileSpec(path, db, file);
  lines.clear();
  if (const std::string* cached = cache_.Find(spec)) {
    lines = SplitLines(*cached);
    DropLoneEmptyLine(lines);
    // A cache hit returns kLinkValid without any request to the server.
    return kLinkValid;
  }
  int rc;
  for (;;) {
    ResultList result;
    rc = link_.ReadTextFile(path, db, file, result);
    lines = result.Texts();
    // Only a one-line answer that parses as a number is read as a return code.
    std::optional<int32_t> code = lines.size() == 1 ? ParseDecimal(lines[0]) : std::nullopt;
    // Only a failed command with a negative code offers a retry. No, or no Prompts at all, returns
    // the failure with no lines.
    if (rc == kLinkFailed && code && *code < 0) {
      std::string text =
          QCoreApplication::translate("korva::TextResources",
                                      "Ошибка при получении ресурса (%1). Повторить?")
              .arg(QString::fromStdString(lines[0]))
              .toStdString();
      lines.clear();
      Prompts* prompts = link_.GetPrompts();
      if (prompts != nullptr && prompts->AskRetry(LinkExchange::Caption(), text)) continue;
    }
    break;
  }
  // Only a valid answer is cached, its lines rejoined with CR LF so that a later hit splits the
  // same lines. A failure is fetched again on the next call.
  if (rc == kLinkValid) cache_.Store(spec, JoinWithCrLf(lines));
  DropLoneEmptyLine(lines);
  return rc;
}

int TextResources::GetTextResources(std::vector<std::string>& specs,
                                    std::vector<std::string>& texts) {
  texts.clear();
  int rc = kLinkValid;
  std::vector<std::string> kept;
  std::vector<std::string> missing;
  for (const std::string& spec : specs) {
    if (const std::string* cached = cache_.Find(spec)) {
      kept.push_back(spec);
      texts.push_back(EncodeLineBreaks(*cached));
    } else {
      // Missing specs are requested in upper case and come back under that key in specs.
      missing.push_back(CacheKey(spec));
    }
  }
  specs = std::move(kept);

  if (!missing.empty()) {
    std::vector<std::string> answer;
    int fetched = link_.ReadTextFiles(missing, answer);
    // Answers pair with requests by position, so a count mismatch is treated as a failure and
    // nothing is cached.
    if (fetched == kLinkValid && answer.size() == missing.size()) {
      for (size_t i = 0; i < missing.size(); ++i) {
        cache_.Store(missing[i], DecodeLineBreaks(answer[i]));
        specs.push_back(missing[i]);
        texts.push_back(std::move(answer[i]));
      }
    } else {
      // A valid command with the wrong number of texts is reported as kLinkFailed; any other
      // failure passes its own code on.
      rc = fetched == kLinkValid ? kLinkFailed : fetched;
    }
  }

  // The walk runs backwards so that each erase leaves lower indices valid. specs and texts are
  // erased together so they stay aligned.
  for (size_t i = texts.size(); i-- > 0;) {
    if (texts[i].empty()) {
      texts.erase(texts.begin() + static_cast<ptrdiff_t>(i));
      specs.erase(specs.begin() + static_cast<ptrdiff_t>(i));
    }
  }
  Prompts* prompts = link_.GetPrompts();
  // One message covers the whole group, and only a failed group shows it.
  if (rc != kLinkValid && prompts != nullptr)
    prompts->ShowMessage(LinkExchange::Caption(),
                         QCoreApplication::translate("korva::TextResources",
                                                     "Ошибка при групповом получении ресурсов")
                             .toStdString(),
                         PromptIcon::kExclamation);
  return rc;
}

}  // namespace korva
