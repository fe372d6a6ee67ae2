// Encodings: URL and HTML escaping, the OEM code page, byte sums, characters
// by code.
#include "functions/uf_helpers.h"

namespace korva {
namespace {
using namespace uf;

// "+3E" text -> "%"-encoded
int UrlEncode(UfCall& c) {
  c.Result() = PercentEncodeText(c, c.Input());
  return 0;
}

// "+3D" text -> "%XX" decoded, "&" as a line break, "+" dropped
int UrlDecode(UfCall& c) {
  c.Result() = PercentDecodeText(c, c.Input());
  return 0;
}

// "+3H" text -> HTML escaping; the ampersand first, so escapes stay intact
int HtmlEscape(UfCall& c) {
  for (char ch : c.Input()) {
    switch (ch) {
      case '&':
        c.Result() += "&amp;";
        break;
      case '"':
        c.Result() += "&quot;";
        break;
      case '<':
        c.Result() += "&lt;";
        break;
      case '>':
        c.Result() += "&gt;";
        break;
      default:
        c.Result() += ch;
    }
  }
  return 0;
}

// "+3+" text -> "+" as "%2B"
int EscapePlus(UfCall& c) {
  for (char ch : c.Input()) {
    if (ch == '+')
      c.Result() += "%2B";
    else
      c.Result() += ch;
  }
  return 0;
}

// "+Z0" text -> from the ANSI to the OEM code page; "+Z1" the other way.
// The text stands for code-page bytes: "+Z0" gives the characters that the
// OEM bytes of the text look like as ANSI bytes, "+Z1" reads the ANSI bytes
// of the text as OEM bytes.
int OemConvert(UfCall& c) {
  std::string_view in = c.Input();
  if (in.size() < 2 || (in[0] != '0' && in[0] != '1')) return 0;
  static const CodePage oem("ibm-866");
  const CodePage& ansi = c.Page();
  std::string_view text = in.substr(1);
  for (size_t pos = 0; pos < text.size();) {
    char32_t ch = DecodeUtf8(text, pos);
    char32_t out = ch;
    if (ch >= 128 && in[0] == '0') {
      int b = oem.FromUnicode(ch);
      if (b >= 0) out = ansi.ToUnicode(static_cast<unsigned char>(b));
    } else if (ch >= 128) {
      int b = ansi.FromUnicode(ch);
      if (b >= 0) out = oem.ToUnicode(static_cast<unsigned char>(b));
    }
    AppendUtf8(c.Result(), out);
  }
  return 0;
}

// "+B" text -> the sum of its code-page byte values
int ByteSum(UfCall& c) {
  const CodePage& page = c.Page();
  std::string_view text = c.Input();
  int64_t sum = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t start = pos;
    int b = page.FromUnicode(DecodeUtf8(text, pos));
    if (b >= 0) {
      sum += b;
    } else {
      for (size_t k = start; k < pos; ++k) sum += static_cast<unsigned char>(text[k]);
    }
  }
  c.Result() = IntToStr(sum);
  return 0;
}

// "+9F" n -> the character with code n ("?" when n is not one)
int CharacterByCode(UfCall& c) {
  int32_t code = StrToIntDef(c.Input(), 63);
  if (code == 0) return 0;
  if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = '?';
  AppendUtf8(c.Result(), static_cast<char32_t>(code));
  return 0;
}
}  // namespace

void RegisterEncodingSelectors(SelectorTable& t) {
  t["+3E"] = UrlEncode;
  t["+3D"] = UrlDecode;
  t["+3H"] = HtmlEscape;
  t["+3+"] = EscapePlus;
  t["+Z"] = OemConvert;
  t["+B"] = ByteSum;
  t["+9F"] = CharacterByCode;
}

}  // namespace korva
