// Arbitrary &uf arguments over a fixed record, with menus to read and no
// work directory, programs or libraries: every selector is reached, none
// touches the machine.
#include <cstddef>
#include <cstdint>
#include <string>

#include "format/engine.h"
#include "functions/uf_library.h"

namespace {

class FuzzHost : public korva::FormatHost {
 public:
  std::optional<std::string> GetTextResource(std::string_view, std::string_view name) override {
    if (name == "jzmnth.mnu") return "rus\r\nm.mnu\r\n";
    if (name.size() >= 4 && name.substr(name.size() - 4) == ".mnu")
      return "1\r\nА\r\n12\r\nИ\r\n123\r\nП\r\n*****\r\n";
    return std::nullopt;
  }
  std::optional<std::string> ConfigValue(std::string_view, std::string_view) override {
    return std::nullopt;
  }
  uint32_t Random(uint32_t bound) override { return bound ? bound - 1 : 0; }
};

korva::TDbRecord MakeRecord() {
  korva::TDbRecord r;
  korva::RecordInit(r);
  for (const char* line : {"101#rus", "200#^AВойна и мир^EРоман", "606#^Ab", "606#^Aa",
                           "910#^AR^BN0098/3^HH0009^DMain", "910#^AU^CX^110^24^DStore",
                           "953#^Atxt^BHello%20world", "991#x"})
    r.entries.push_back(korva::RecordEntryFromLine(line));
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzHost host;
  static korva::FormatEngine engine(&host);
  static korva::UfLibrary library;
  if (size == 0) return 0;
  // The first byte picks the iteration; the library's state carries over
  // between inputs, as it does between evaluations.
  int iteration = data[0] % 4;
  std::string argument(reinterpret_cast<const char*>(data + 1), size - 1);
  korva::TDbRecord record = MakeRecord();
  std::string output = "a.. b", result;
  korva::FunctionCall call{engine, record, "IBIS", "UF", argument, 0, iteration, output, result};
  library.Call(call);
  // Keep the state that carries over from growing without bound.
  size_t globalSize = 0;
  for (const std::string& v : library.State().globalVariables) globalSize += v.size();
  if (library.State().globalVariables.size() > 100 || globalSize > 100000 ||
      engine.GlobalRecord().entries.size() > 1000) {
    library.State().globalVariables.clear();
    korva::RecordInit(engine.GlobalRecord());
  }
  return 0;
}
