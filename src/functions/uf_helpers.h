// Argument helpers shared by the selector families.
//
// Texts are UTF-8 throughout. Where a selector works byte by byte in the
// workstation's single-byte code page, the helpers apply the rule to the
// character that byte stands for, and let characters the code page cannot
// hold pass through unchanged: no character is lost on the way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "functions/uf_call.h"

namespace korva::uf {

// A whole text read as a decimal (optional sign, optional surrounding
// blanks); the default when it is anything else or out of range.
int32_t StrToIntDef(std::string_view text, int32_t def);
int64_t StrToInt64Def(std::string_view text, int64_t def);
std::string IntToStr(int64_t value);

std::vector<char32_t> Chars(std::string_view utf8);
std::string FromChars(const std::vector<char32_t>& chars);
size_t CharCount(std::string_view utf8);

// Length in UTF-16 code units.
size_t Utf16Length(std::string_view utf8);

// Every character translated through the engine's UpperTable.
std::string TranslateUpper(UfCall& c, std::string_view text);
// Whether the engine's LetterTable makes the character a word character.
bool IsLetter(UfCall& c, char32_t ch);
std::vector<std::string_view> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

// "%" encoding: letters A-Z, a-z and digits kept, blank as "%20", anything
// else as "%" and two upper-case hex digits. The text form encodes the
// code-page byte of each character; the byte form encodes raw bytes (files).
std::string PercentEncodeText(UfCall& c, std::string_view text);
std::string PercentEncodeBytes(std::string_view bytes);
// "%XX" (upper-case hex) becomes that byte, "&" CR LF, "+" is dropped.
std::string PercentDecodeText(UfCall& c, std::string_view text);
std::string PercentDecodeBytes(std::string_view text);

// Roman numerals from 1 up; FromRoman gives -1 for a text that is not the
// canonical numeral of its value.
std::string ToRoman(int64_t value);
int64_t FromRoman(std::string_view text);

// A text resource of the current database; std::nullopt without a host or
// when it is missing. Lines are decoded for display (UTF-8 or code page).
std::optional<std::vector<std::string>> ReadResourceLines(UfCall& c, std::string_view name);
std::optional<std::string> ReadResource(UfCall& c, int path, std::string_view db,
                                        std::string_view name);

// Case-insensitive, locale-aware ordering (ICU collator).
int LocaleCompare(std::string_view a, std::string_view b, bool ignoreCase);

}  // namespace korva::uf

namespace korva::uf {

// Menu lookup ("K", "+O", "+1K", "+1O"): the texts of the entries of menu
// `menu` whose code line equals code; with the separator "!" both sides are
// compared upper-cased. all = false stops at the first match.
std::vector<std::string> MenuTexts(UfCall& c, std::string_view menu, char separator,
                                   std::string_view code, bool all);
// The first of "|", "\", "!" in text (npos when none).
size_t MenuSeparator(std::string_view text);

}  // namespace korva::uf
