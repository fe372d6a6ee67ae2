#include "link/resource_cache.h"

#include "platform/text.h"

namespace korva {

std::string FileSpec(int path, std::string_view db, std::string_view file) {
  std::string spec = std::to_string(path);
  spec.append(".").append(db).append(".").append(file);
  return spec;
}

std::string CacheKey(std::string_view spec) {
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
  entries_.emplace(CacheKey(spec), std::move(text));
}

}  // namespace korva
