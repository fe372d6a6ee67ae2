/*
 * Answers one request packet on a worker thread. Handle parses the content; Dispatch checks the
 * client's registration, resets the worker's per-request state and runs the handler for the
 * command's first character; Handle then builds and logs the answer. ServerFormatHost serves the
 * format engine files, records and dictionary lookups. It puts a per-request memo of file lookups
 * in front of a cache of texts that are kept while their modification time is unchanged.
 */
#include "server/server_core.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "link/return_codes.h"
#include "server/answer.h"
#include "server/term_index.h"

namespace korva::server {

std::optional<std::string> ServerFormatHost::GetTextResource(std::string_view db,
                                                             std::string_view fileName) {
  // The newline keeps the database and file name apart in one key. Misses are memoised too, so an
  // absent file is searched for once per request.
  std::string requestKey = std::string(db) + '\n' + std::string(fileName);
  if (auto seen = requestFiles_.find(requestKey); seen != requestFiles_.end()) return seen->second;
  std::optional<std::string> text = FindTextFile(db, fileName);
  requestFiles_.emplace(std::move(requestKey), text);
  return text;
}

std::optional<std::string> ServerFormatHost::FindTextFile(std::string_view db,
                                                          std::string_view fileName) {
  std::string name(fileName);
  // A name without a dot is a format: "card" becomes "card.pft".
  if (name.find('.') == std::string::npos) name += ".pft";
  std::optional<std::filesystem::path> file = data_.FindFile(kDatabasePath, db, name, language_);
  if (!file) file = data_.FindFile(kSystemPath, {}, name, language_);
  if (!file) return std::nullopt;
  std::error_code ec;
  std::filesystem::file_time_type modified = std::filesystem::last_write_time(*file, ec);
  std::string key = file->string();
  auto it = cache_.find(key);
  // A cached text is reused only when the modification time was read and matches. When the time
  // cannot be read, the file is read every time and not cached. Failed reads are not cached
  // either.
  if (it != cache_.end() && !ec && it->second.modified == modified) return it->second.text;
  std::optional<std::string> text = ReadWholeFile(*file);
  if (text && !ec) cache_[key] = CachedFile{modified, *text};
  return text;
}

Database* ServerFormatHost::OpenDatabase(std::string_view db) {
  if (!databases_) return nullptr;
  if (Database* open = databases_->FindOpen(db)) return open;
  // The evaluation that asks is using the worker's engine; a database opened
  // for the first time may need its dictionary built, which takes an engine
  // of its own.
  FormatEngine indexing(this);
  try {
    // A store failure while opening gives nullptr, the same answer as having no database set.
    return databases_->Open(db, indexing);
  } catch (const StoreError&) {
    return nullptr;
  }
}

bool ServerFormatHost::ReadRecord(std::string_view db, int mfn, TDbRecord& record) {
  Database* database = OpenDatabase(db);
  if (!database) return false;
  std::optional<StoredRecord> stored;
  try {
    stored = database->Store().Read(mfn);
  } catch (const StoreError&) {
    return false;
  }
  // A missing record and one of non-zero status both read as an empty record with true; false
  // means the database or the store failed.
  if (!stored || stored->status != 0) {
    RecordInit(record);
    return true;
  }
  record = ToDbRecord(std::move(*stored));
  return true;
}

std::optional<int> ServerFormatHost::LookupTerm(std::string_view db, std::string_view term) {
  Database* database = OpenDatabase(db);
  if (!database) return std::nullopt;
  std::vector<int32_t> mfns;
  try {
    mfns = database->Lookup(term, false);
  } catch (const StoreError&) {
    return std::nullopt;
  }
  // Returns the first MFN the term finds, or 0 when it finds none; nullopt means the lookup could
  // not run.
  return mfns.empty() ? 0 : mfns.front();
}

// Members are initialised in declaration order, so options_ is moved in before data_ and store_
// read it, and registry_ uses the store just chosen. Handlers are registered after the users are
// loaded.
ServerCore::ServerCore(ServerOptions options)
    : options_(std::move(options)),
      data_(options_.dataDir),
      store_(options_.store ? options_.store : MakeEmbeddedStore(data_.StoreDir())),
      registry_(store_->MakeRegistry(options_.maxClients)),
      databases_(data_, *store_) {
  LoadUsers();
  RegisterSessionCommands(*this);
  RegisterFileCommands(*this);
  RegisterRecordCommands(*this);
  RegisterTermCommands(*this);
  RegisterPrintCommands(*this);
  RegisterStatisticsCommands(*this);
}

void ServerCore::LoadUsers() {
  users_.Load((data_.SystemDir() / "users.txt").string());
}

AnswerLines ServerCore::Dispatch(const Request& request, WorkerContext& worker) {
  AnswerLines out;
  // Handlers are keyed on the command's first character.
  auto it = handlers_.find(request.command[0]);
  if (it == handlers_.end()) {
    out.push_back(std::to_string(kErrUnknownCommand));
    return out;
  }
  try {
    // A registry that cannot be asked is a store failure, not a client
    // that lost its registration: the workstation must not log in afresh.
    if (request.command != "A" && !registry_->Touch(request.clientId, request.user)) {
      out.push_back(std::to_string(kNotRegistered));
      return out;
    }
    // Resets the host's language and file memo, the function library and the global record before
    // the handler runs.
    worker.StartRequest(request.language);
    it->second(*this, request, worker, out);
  } catch (const std::exception&) {
    // Lines a handler already added are replaced by the single error code.
    out.assign(1, std::to_string(kErrStoreFailed));
  }
  return out;
}

std::optional<std::string> ServerCore::Handle(std::string_view content, WorkerContext& worker) {
  auto started = std::chrono::steady_clock::now();
  std::optional<Request> request = ParseRequestContent(content);
  if (!request) {
    if (options_.log) std::fprintf(stderr, "korva-server: malformed request dropped\n");
    return std::nullopt;
  }
  // An abort request: every request here runs to its end, so there is
  // nothing to stop and nobody reads an answer.
  if (request->headerCommand == "4") return std::nullopt;
  AnswerLines lines = Dispatch(*request, worker);
  if (options_.log) {
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    // The log shows "-" for an answer with no lines, the line count for "L", and otherwise the
    // first line cut to 16 characters.
    const char* result = lines.Lines().empty() ? "-" : nullptr;
    std::string code = request->command == "L" ? std::to_string(lines.size()) + " file(s)"
                       : result                ? result
                                               : lines[0].substr(0, 16);
    // Never the password.
    std::fprintf(stderr, "korva-server: client %s cmd %s result %s %.1f ms\n",
                 request->clientId.c_str(), request->command.c_str(), code.c_str(), ms);
  }
  return BuildServerAnswer(request->command, request->clientId, request->sequenceNumber,
                           std::move(lines));
}

}  // namespace korva::server
