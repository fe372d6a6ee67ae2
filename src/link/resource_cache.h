// Server text files kept for the whole run, by file name. A file is fetched
// once; a file changed on the server is seen only after a restart. Keys are
// the names in upper case (the workstation code page's upper case), so names
// that differ only in letter case find the same text.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace korva {

// The name of a server text file: path number "." database "." file.
std::string FileSpec(int path, std::string_view db, std::string_view file);
// The upper-case form under which a file is cached.
std::string CacheKey(std::string_view spec);

class ResourceCache {
 public:
  // The text with real line breaks, or null. The pointer stays valid for the
  // cache's life (entries are never removed).
  const std::string* Find(std::string_view spec) const;
  // Keeps the first text stored under a key.
  void Store(std::string_view spec, std::string text);
  size_t Size() const { return entries_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace korva
