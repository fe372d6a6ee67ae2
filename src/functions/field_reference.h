// Field references of "A", "P" and "1": source letter, tag, then optional
// "^" code, "*" offset, "." length, "#" occurrence.
#pragma once

#include <string>
#include <string_view>

#include "functions/uf_call.h"

namespace korva::uf {

struct FieldRef {
  char source = 0;
  int tag = 0;
  char code = 0;  // 0: the whole field
  int offset = 0;
  int length = 0;
  int occurrence = 0;
};

// ref starts at the source letter; it is read upper-cased (ASCII).
FieldRef ParseFieldRef(std::string_view ref, UfCall& c);
// Drops offset characters, then keeps length characters (UTF-16 units).
std::string ApplyOffsetLength(std::string_view text, int offset, int length);
// The value named by a reference with source "V" (the record) or "G" (the
// global variables); any other source gives the empty text.
std::string ReadFieldRef(const FieldRef& ref, UfCall& c);

}  // namespace korva::uf
