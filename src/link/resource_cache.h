// Server text files kept for the whole run, by file name. A file is fetched
// once; a file changed on the server is seen only after a restart. Keys are
// the names in upper case (the workstation code page's upper case), so names
// that differ only in letter case find the same text.
//
// ResourceCache is the store; TextResources fetches through the link's
// file commands into it, one file or a group of files in one request.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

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

class ServerLink;

// Borrows the link it fetches through; lives as long as the link (the link
// owns it).
class TextResources {
 public:
  explicit TextResources(ServerLink& link) : link_(link) {}

  ResourceCache& Cache() { return cache_; }

  // The lines of one file (decoded), from the cache or fetched once and
  // kept. A missing or empty file gives no lines. A failed fetch whose
  // answer is a negative code is offered for repetition. Returns the
  // command's result (1 from the cache).
  int GetTextResource(int path, std::string_view db, std::string_view file,
                      std::vector<std::string>& lines);
  // A group of files in one request. The specs come back reordered: the
  // cached ones first, in their order, then the fetched ones (upper case);
  // `texts` holds each one's whole text with its line breaks encoded.
  // Specs whose text is empty are dropped. A failed fetch keeps the cached
  // texts, reports once and returns the command's result.
  int GetTextResources(std::vector<std::string>& specs, std::vector<std::string>& texts);

 private:
  ServerLink& link_;
  ResourceCache cache_;
};

}  // namespace korva
