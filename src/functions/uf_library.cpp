#include "functions/uf_library.h"

#include "functions/uf_helpers.h"

namespace korva {

namespace {
bool NameIs(std::string_view name, std::string_view expected) {
  return name.size() == expected.size() && AsciiUpper(name) == expected;
}

int ToServer(UfCall&) {
  return kUfServer;
}

// Selectors that only the server can evaluate.
constexpr const char* kServerSelectors[] = {
    "&",   "2",   "4",   "6",   "7",   "8",   "D",   "J",   "L",   "+*",  "+@",  "+~",  "+P", "+3A",
    "+3C", "+3F", "+3G", "+3J", "+3S", "+9A", "+9B", "+9E", "+9L", "+9N", "+9P", "+9Y", "++C"};

// Selectors that name a family by their second character and choose within
// it by the (upper-cased) third.
bool HasThirdCharacter(char second) {
  return second == '1' || second == '3' || second == '7' || second == '9' || second == '+';
}
}  // namespace

UfLibrary::UfLibrary() {
  RegisterTextSelectors(table_);
  RegisterEncodingSelectors(table_);
  RegisterDateSelectors(table_);
  RegisterRecordSelectors(table_);
  RegisterGlobalSelectors(table_);
  RegisterResourceSelectors(table_);
  RegisterNumberSelectors(table_);
  RegisterHoldingsSelectors(table_);
  RegisterClientSelectors(table_);
  for (const char* key : kServerSelectors) table_[key] = ToServer;
}

UfLibrary::~UfLibrary() = default;

int UfLibrary::Call(FunctionCall& call) {
  if (NameIs(call.name, "DIDIDU") || NameIs(call.name, "UF")) return Dididu(call);
  call.result.clear();
  if (NameIs(call.name, "UMARCI")) {
    call.engine.CallBuiltinFunction(call);
    return -1;
  }
  return -1;
}

// dididu -> selector input
// The selector is the first character, "3" and the next character as it
// stands, or "+" and the next one or two characters upper-cased.
int UfLibrary::Dididu(FunctionCall& call) {
  call.result.clear();
  UfCall c{call, state_, std::string(call.argument)};
  std::string& arg = c.arg;
  while (!arg.empty() && (arg.back() == '\r' || arg.back() == '\n')) arg.pop_back();
  if (arg.empty()) return 0;

  arg[0] = AsciiUpper(arg[0]);
  std::string key(1, arg[0]);
  if (arg[0] == '3' && arg.size() > 1) {
    key += arg[1];
  } else if (arg[0] == '+' && arg.size() > 1) {
    arg[1] = AsciiUpper(arg[1]);
    key += arg[1];
    if (HasThirdCharacter(arg[1]) && arg.size() > 2) {
      arg[2] = AsciiUpper(arg[2]);
      key += arg[2];
    }
  }
  c.inputPos = key.size();
  auto it = table_.find(key);
  if (it == table_.end()) return 0;
  return it->second(c);
}

}  // namespace korva
