// A client library for the "+8" tests: functions with the library calling
// convention f(text, result buffer, capacity).
#include <cstdint>
#include <cstring>
#include <string>

extern "C" {

int32_t Echo(const char* text, char* buffer, int32_t capacity) {
  std::string out = std::string("echo:") + text;
  std::strncpy(buffer, out.c_str(), capacity);
  return 0;
}

// Needs 70000 bytes: asks for a larger buffer until it has them.
int32_t Large(const char*, char* buffer, int32_t capacity) {
  if (capacity < 70000) return -1;
  std::memset(buffer, 'x', 70000);
  buffer[70000] = '\0';
  return 0;
}

}  // extern "C"
