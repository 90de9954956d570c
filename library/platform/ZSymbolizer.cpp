#include "library/platform/ZSymbolizer.h"

#include <cxxabi.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

// The sanitizer runtimes' symbolizer (file and line); absent from plain builds.
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, size_t size) __attribute__((weak));

namespace {

constexpr const char* kSourceFolders[] = {"/library/", "/plugin/", "/modules/", "/product/", "/tools/"};

std::atomic<ZSymbolizer::Source> g_source{[] {
  const char* asked = std::getenv("SORVELIN_SYMBOLS");
  return asked && std::strcmp(asked, "table") == 0 ? ZSymbolizer::Source::kSymbolTable : ZSymbolizer::Source::kBest;
}()};

// One function of a symbol table: its start and size (from the load bias) and its name's
// place in the table's names.
struct Symbol {
  uintptr_t start;
  uintptr_t size;
  uint32_t name;
};

struct SymbolTable {
  std::vector<Symbol> symbols;  // by start
  std::vector<char> names;      // NUL-terminated, a NUL at the end whatever the file held
};

bool ReadAt(int fd, uint64_t offset, void* out, size_t size) {
  auto* at = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t n = pread(fd, at, size, off_t(offset));
    if (n <= 0) return false;
    at += n;
    offset += uint64_t(n);
    size -= size_t(n);
  }
  return true;
}

// The function symbols of the file's .symtab and .dynsym (stripped libraries keep only the
// latter). A damaged or truncated file gives what could be read safely, or nothing.
SymbolTable ReadSymbolTable(const std::string& path) {
  SymbolTable table;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return table;
  struct stat info {};
  Elf64_Ehdr header{};
  const bool elf = fstat(fd, &info) == 0 && ReadAt(fd, 0, &header, sizeof(header)) &&
                   std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
                   header.e_shentsize == sizeof(Elf64_Shdr) && header.e_shnum > 0;
  const uint64_t fileSize = uint64_t(info.st_size);
  std::vector<Elf64_Shdr> sections;
  if (elf && header.e_shoff <= fileSize && uint64_t(header.e_shnum) * sizeof(Elf64_Shdr) <= fileSize - header.e_shoff) {
    sections.resize(header.e_shnum);
    if (!ReadAt(fd, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) sections.clear();
  }
  auto inFile = [&](const Elf64_Shdr& s) { return s.sh_offset <= fileSize && s.sh_size <= fileSize - s.sh_offset; };
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_SYMTAB && section.sh_type != SHT_DYNSYM) continue;
    if (section.sh_entsize != sizeof(Elf64_Sym) || section.sh_link >= sections.size()) continue;
    const Elf64_Shdr& strings = sections[section.sh_link];
    if (strings.sh_type != SHT_STRTAB || !inFile(section) || !inFile(strings)) continue;
    std::vector<Elf64_Sym> symbols(section.sh_size / sizeof(Elf64_Sym));
    const size_t base = table.names.size();
    if (strings.sh_size >= UINT32_MAX - base) continue;
    table.names.resize(base + strings.sh_size + 1);
    if (!ReadAt(fd, section.sh_offset, symbols.data(), symbols.size() * sizeof(Elf64_Sym)) ||
        !ReadAt(fd, strings.sh_offset, table.names.data() + base, strings.sh_size)) {
      table.names.resize(base);
      continue;
    }
    table.names.back() = '\0';
    for (const Elf64_Sym& s : symbols) {
      const int type = ELF64_ST_TYPE(s.st_info);
      if (type != STT_FUNC && type != STT_GNU_IFUNC) continue;
      if (s.st_shndx == SHN_UNDEF || s.st_value == 0 || s.st_name >= strings.sh_size) continue;
      table.symbols.push_back({uintptr_t(s.st_value), uintptr_t(s.st_size), uint32_t(base + s.st_name)});
    }
  }
  close(fd);
  // Among symbols of one start the largest first, so that an alias never hides the whole
  // function, and of those a public name before a reserved one ("getpid", "__getpid").
  const char* names = table.names.data();
  std::sort(table.symbols.begin(), table.symbols.end(), [names](const Symbol& a, const Symbol& b) {
    const bool reservedA = names[a.name] == '_', reservedB = names[b.name] == '_';
    return std::tie(a.start, b.size, reservedA) < std::tie(b.start, a.size, reservedB);
  });
  return table;
}

std::string Demangle(const char* name) {
  if (std::strncmp(name, "_Z", 2) != 0) return name;
  int status = 0;
  char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && text ? text : name;
  std::free(text);
  return out;
}

std::string FunctionInTable(const SymbolTable& table, uintptr_t offset) {
  auto it = std::upper_bound(table.symbols.begin(), table.symbols.end(), offset,
                             [](uintptr_t at, const Symbol& s) { return at < s.start; });
  if (it == table.symbols.begin()) return std::string();
  const uintptr_t start = std::prev(it)->start;
  // The first of that start is the largest; a symbol without a size covers up to the next.
  it = std::lower_bound(table.symbols.begin(), it, start, [](const Symbol& s, uintptr_t at) { return s.start < at; });
  if (it->size != 0 && offset - start >= it->size) return std::string();
  return Demangle(table.names.data() + it->name);
}

// The loaded module that holds an address: its file and load bias.
struct Module {
  std::string path;
  uintptr_t bias = 0;
  bool found = false;
};

Module ModuleOf(const void* address) {
  struct Query {
    uintptr_t address;
    Module module;
  } query{reinterpret_cast<uintptr_t>(address), {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* q = static_cast<Query*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD) continue;
          const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          if (q->address < start || q->address - start >= segment.p_memsz) continue;
          q->module.found = true;
          q->module.bias = info->dlpi_addr;
          q->module.path = info->dlpi_name ? info->dlpi_name : "";
          return 1;
        }
        return 0;
      },
      &query);
  // The main program has no name in the loader's list.
  if (query.module.found && query.module.path.empty()) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n > 0) query.module.path.assign(self, size_t(n));
  }
  return query.module;
}

// Module tables are read once each and kept: modules are not expected to change on disk
// while loaded.
std::mutex g_lock;
std::map<std::string, std::unique_ptr<SymbolTable>>& Tables() {
  static auto* tables = new std::map<std::string, std::unique_ptr<SymbolTable>>;
  return *tables;
}
using CacheKey = std::tuple<std::string, uintptr_t, ZSymbolizer::Source>;
std::map<CacheKey, std::vector<ZSymbolizer::Frame>>& Cache() {
  static auto* cache = new std::map<CacheKey, std::vector<ZSymbolizer::Frame>>;
  return *cache;
}

const SymbolTable& TableOf(const std::string& path) {
  std::unique_ptr<SymbolTable>& table = Tables()[path];
  if (!table) table = std::make_unique<SymbolTable>(ReadSymbolTable(path));
  return *table;
}

bool Unknown(const std::string& text) { return text.empty() || text == "<null>" || text == "??"; }

// The sanitizer's frames at an address ("function\tfile\tline" each, inlined ones first,
// separated by NULs, an empty one last).
std::vector<ZSymbolizer::Frame> SanitizerFrames(const void* address) {
  std::vector<ZSymbolizer::Frame> frames;
  char text[4096] = {};
  // The runtime takes a return address and looks one byte back itself.
  __sanitizer_symbolize_pc(const_cast<char*>(static_cast<const char*>(address)) + 1, "%f\t%s\t%l", text,
                           sizeof(text) - 1);
  const char* end = text + sizeof(text) - 1;  // stays NUL
  for (const char* at = text; at < end && *at; at += std::strlen(at) + 1) {
    const std::string line(at);
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) continue;
    ZSymbolizer::Frame f;
    f.function = line.substr(0, tab1);
    f.file = line.substr(tab1 + 1, tab2 - tab1 - 1);
    f.line = std::atoi(line.c_str() + tab2 + 1);
    if (Unknown(f.function)) f.function.clear();
    if (Unknown(f.file)) {
      f.file.clear();
      f.line = 0;
    }
    frames.push_back(std::move(f));
  }
  return frames;
}

const std::string& OwnModule() {
  static const std::string path = ModuleOf(reinterpret_cast<const void*>(&ModuleOf)).path;
  return path;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

void ZSymbolizer::SetSource(Source source) { g_source.store(source); }

ZSymbolizer::Source ZSymbolizer::GetSource() { return g_source.load(); }

bool ZSymbolizer::HasSanitizerSymbolizer() { return __sanitizer_symbolize_pc != nullptr; }

std::vector<ZSymbolizer::Frame> ZSymbolizer::Lookup(const void* address) {
  const Module module = ModuleOf(address);
  const Source source = GetSource();
  const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - module.bias;
  std::lock_guard<std::mutex> hold(g_lock);
  CacheKey key{module.path, module.found ? offset : reinterpret_cast<uintptr_t>(address), source};
  auto cached = Cache().find(key);
  if (cached != Cache().end()) return cached->second;

  std::vector<Frame> frames;
  if (source == Source::kBest && HasSanitizerSymbolizer()) frames = SanitizerFrames(address);
  if (frames.empty()) frames.emplace_back();
  for (Frame& f : frames) {
    f.module = module.path;
    f.offset = module.found ? offset : 0;
  }
  // What the symbolizer left unnamed (no symbolizer program, no sanitizer, a forced table)
  // is named from the module's own table, which knows the outermost frame only: the
  // function the code was compiled into.
  if (frames.back().function.empty() && module.found && !module.path.empty())
    frames.back().function = FunctionInTable(TableOf(module.path), offset);
  return Cache().emplace(std::move(key), std::move(frames)).first->second;
}

std::string ZSymbolizer::FunctionIn(const std::string& path, uintptr_t offset) {
  const SymbolTable table = ReadSymbolTable(path);
  return FunctionInTable(table, offset);
}

std::string ZSymbolizer::QualifiedName(const std::string& function) {
  static constexpr char kAnonymous[] = "(anonymous namespace)";
  std::string name;
  size_t lastSpace = std::string::npos;
  int depth = 0;
  for (size_t i = 0; i < function.size(); ++i) {
    const char c = function[i];
    if (depth == 0 && function.compare(i, sizeof(kAnonymous) - 1, kAnonymous) == 0) {
      name += "{anon}";
      i += sizeof(kAnonymous) - 2;
      continue;
    }
    const bool wordStart = i == 0 || function[i - 1] == ':' || function[i - 1] == ' ';
    if (depth == 0 && wordStart && function.compare(i, 8, "operator") == 0) {
      // "operator()", "operator new", "operator<": up to the parameters.
      size_t end = i + 8;
      if (function.compare(end, 2, "()") == 0) end += 2;
      while (end < function.size() && function[end] != '(') ++end;
      name += function.substr(i, end - i);
      break;
    }
    if (c == '(' && depth == 0) break;
    if (c == '<' || c == '(' || c == '{' || c == '[') {
      ++depth;
      continue;
    }
    if (c == '>' || c == ')' || c == '}' || c == ']') {
      depth = depth > 0 ? depth - 1 : 0;
      continue;
    }
    if (depth != 0) continue;
    if (c == ' ') lastSpace = name.size();
    name += c;
  }
  return lastSpace == std::string::npos ? name : name.substr(lastSpace + 1);
}

std::string ZSymbolizer::Frame::Text() const {
  const std::string head = function.empty() ? std::string("??") : function;
  if (!file.empty()) {
    size_t from = std::string::npos;
    for (const char* folder : kSourceFolders) from = std::min(from, file.find(folder));
    std::string place = from == std::string::npos ? file : file.substr(from + 1);
    if (line > 0) {
      // Appended piece by piece: g++ 12 at -O3 misreads `":" + std::to_string` as an
      // overlapping copy (-Wrestrict).
      place += ':';
      place += std::to_string(line);
    }
    return head + " " + place;
  }
  const size_t slash = module.rfind('/');
  char where[32];
  std::snprintf(where, sizeof(where), "+0x%zx", size_t(offset));
  return head + " " + (slash == std::string::npos ? module : module.substr(slash + 1)) + where;
}

bool ZSymbolizer::Frame::Ours() const {
  const std::string name = QualifiedName(function);
  // Reserved names (the C runtime's, the unwinder's, the sanitizers') begin with "_".
  if (!name.empty() && (name[0] == '_' || StartsWith(name, "std::") || StartsWith(name, "__gnu_cxx::") ||
                        StartsWith(name, "testing::")))
    return false;
  if (!file.empty()) {
    for (const char* folder : kSourceFolders)
      if (file.find(folder) != std::string::npos) return true;
    return false;
  }
  return !name.empty() && !module.empty() && module == OwnModule();
}
