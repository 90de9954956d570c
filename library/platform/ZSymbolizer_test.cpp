/*
 * Checks how addresses and module offsets turn into function names, files and lines. The first
 * tests build a tiny ELF image in memory, may damage one of its fields, write it to a temporary
 * folder and ask FunctionIn about fixed offsets, so the expected names come from a known table.
 * Later tests look up a function of the running binary and one of libc, with SourceScope holding
 * the symbol source for the length of a test. The name-shortening test needs neither a file nor a
 * lookup.
 */
#include "library/platform/ZSymbolizer.h"

#include "library/platform/ZSanitizerBuild.h"

#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

namespace {

// Hidden and local, as the project's own code is: no dynamic symbol names it.
__attribute__((noinline)) int SymbolizerProbe(int x) {
  // The empty asm claims to change x, so the compiler cannot fold the call into a constant.
  // Together with noinline this keeps a real body at an address of its own to look up.
  asm volatile("" : "+r"(x));
  return x * 3 + 1;
}

using Source = ZSymbolizer::Source;

// Holds ZSymbolizer's static source at a chosen value and puts the former one back on scope exit,
// also when a failed ASSERT returns early. The initializer reads the old source before the body
// replaces it.
class SourceScope {
public:
  explicit SourceScope(Source source) : previous_(ZSymbolizer::GetSource()) { ZSymbolizer::SetSource(source); }
  ~SourceScope() { ZSymbolizer::SetSource(previous_); }

private:
  Source previous_;
};

std::string SelfPath() {
  char self[4096];
  // readlink adds no terminator, so the string is built from the returned length; a failure (-1)
  // gives an empty path.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  return n > 0 ? std::string(self, size_t(n)) : std::string();
}

// The load bias of the module that holds `address`, as the loader keeps it.
uintptr_t BiasOf(const void* address) {
  Dl_info info{};
  link_map* map = nullptr;
  // A bias of 0 means either that no loaded module holds the address or that the module runs at
  // the addresses it was linked for.
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) return 0;
  return map->l_addr;
}

// A small ELF file with one symbol table: functions at 0x1000 (0x20 bytes, and a shorter
// alias at the same start), 0x2000 (no size: up to the next), 0x3000 (0x10 bytes), data
// at 0x4000 and an undefined symbol at 0x5000. Fields may be damaged before Bytes().
struct ElfImage {
  Elf64_Ehdr header{};
  // Index 0 stays the all-zero null section, 1 is the symbol table and 2 its names. No section has
  // a name, so only the type and the link identify the tables.
  Elf64_Shdr sections[3]{};
  std::vector<Elf64_Sym> symbols;
  // Starts with a NUL so that name offset 0 is the empty name, as ELF string tables require.
  std::string names{'\0'};
  // Where Bytes() puts each part, whatever the fields then say.
  size_t symbolsAt = 0, namesAt = 0, sectionsAt = 0;

  ElfImage() {
    struct Spec {
      const char* name;
      uintptr_t start, size;
      int type;
      uint16_t section;
    };
    const Spec specs[] = {
        {"_ZN3Foo3BarEv", 0x1000, 0x20, STT_FUNC, 1}, {"alias", 0x1000, 0x8, STT_FUNC, 1},
        {"plain_c", 0x2000, 0, STT_FUNC, 1},          {"next_one", 0x3000, 0x10, STT_FUNC, 1},
        {"some_data", 0x4000, 0x100, STT_OBJECT, 1},  {"imported", 0x5000, 0x10, STT_FUNC, SHN_UNDEF},
    };
    // Entry 0 of a symbol table is reserved and all zero, so the first real function is
    // symbols[1].
    symbols.push_back({});
    for (const Spec& s : specs) {
      Elf64_Sym e{};
      // Taken before the name is appended, so it is the offset where the name will start: 1 for
      // the first, 15 for "alias", 21 for "plain_c".
      e.st_name = uint32_t(names.size());
      e.st_info = ELF64_ST_INFO(STB_LOCAL, s.type);
      e.st_shndx = s.section;
      e.st_value = s.start;
      e.st_size = s.size;
      symbols.push_back(e);
      names += s.name;
      names += '\0';
    }
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof(Elf64_Ehdr);
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 3;
    // The section headers first: a file cut short loses its tables before them.
    sectionsAt = sizeof(Elf64_Ehdr);
    // With a 64-byte file header, three 64-byte section headers and seven 24-byte symbols, the
    // parts start at 64, 256 and 424; 57 bytes of names end the file at 481.
    symbolsAt = sectionsAt + sizeof(sections);
    namesAt = symbolsAt + symbols.size() * sizeof(Elf64_Sym);
    header.e_shoff = sectionsAt;
    sections[1].sh_type = SHT_SYMTAB;
    sections[1].sh_offset = symbolsAt;
    sections[1].sh_size = symbols.size() * sizeof(Elf64_Sym);
    // The link is the index of the string table that the symbols' name offsets refer to.
    sections[1].sh_link = 2;
    sections[1].sh_entsize = sizeof(Elf64_Sym);
    sections[2].sh_type = SHT_STRTAB;
    sections[2].sh_offset = namesAt;
    sections[2].sh_size = names.size();
  }
  // Lays the parts out by the recorded positions and real container sizes, not by the header
  // fields. Damage to a field therefore changes what the file claims, while the length and place
  // of its contents stay the same.
  std::string Bytes() const {
    std::string out(namesAt + names.size(), '\0');
    std::memcpy(out.data(), &header, sizeof(header));
    std::memcpy(out.data() + symbolsAt, symbols.data(), symbols.size() * sizeof(Elf64_Sym));
    std::memcpy(out.data() + namesAt, names.data(), names.size());
    std::memcpy(out.data() + sectionsAt, sections, sizeof(sections));
    return out;
  }
};

std::string Write(const ZTempFolder& folder, const std::string& bytes) {
  const std::string path = folder.Path() + "/module.so";
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the path is returned. Repeated calls in one folder overwrite the same file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

TEST(ZSymbolizer, AModulesSymbolTableNamesTheFunctionThatHoldsAnOffset) {
  ZTempFolder folder;
  const std::string path = Write(folder, ElfImage().Bytes());
  // Ranges include their start and exclude their end: 0x1000 + 0x20 makes 0x101f the last byte of
  // Foo::Bar and leaves 0x1020 unnamed. At 0x1000 the longer symbol wins over its alias. The
  // symbol without a size reaches 0x2fff, just before the next function. Data and undefined
  // symbols name nothing, even at their exact value.
  const struct {
    uintptr_t offset;
    const char* function;
  } cases[] = {
      {0x0fff, ""},           {0x1000, "Foo::Bar()"}, {0x1010, "Foo::Bar()"}, {0x101f, "Foo::Bar()"},
      {0x1020, ""},           {0x2000, "plain_c"},    {0x2fff, "plain_c"},    {0x3000, "next_one"},
      {0x3010, ""},           {0x4000, ""},           {0x5000, ""},           {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ZSymbolizer::FunctionIn(path, c.offset), c.function) << std::hex << c.offset;
}

TEST(ZSymbolizer, ADamagedModuleNamesNothingItCannotRead) {
  ZTempFolder folder;
  // Each case damages a fresh image. The offset "at the very end" tests wraparound: 2^64 - 9 plus
  // 192 bytes of headers wraps to 183, which a plain sum would take to lie inside the 481-byte
  // file. In the shortened name table 57 - 23 leaves 34 bytes; "next_one" starts at 29, so five
  // characters remain.
  const struct {
    const char* name;
    std::function<void(ElfImage&)> damage;
    // What 0x1000 and 0x3000 are then named.
    const char* at1000;
    // A second function shows whether damage to one symbol spreads: a bad name on symbols[1] lets
    // the alias answer at 0x1000 and leaves 0x3000 unaffected.
    const char* at3000;
  } cases[] = {
      {"not an ELF file", [](ElfImage& e) { e.header.e_ident[EI_MAG1] = 'X'; }, "", ""},
      {"a 32-bit file", [](ElfImage& e) { e.header.e_ident[EI_CLASS] = ELFCLASS32; }, "", ""},
      {"section headers past the end", [](ElfImage& e) { e.header.e_shoff = 1u << 30; }, "", ""},
      {"section headers at the very end", [](ElfImage& e) { e.header.e_shoff = ~uint64_t(0) - 8; }, "", ""},
      {"more section headers than the file holds", [](ElfImage& e) { e.header.e_shnum = 0xffff; }, "", ""},
      {"another section header size", [](ElfImage& e) { e.header.e_shentsize = 40; }, "", ""},
      {"a name table link out of range", [](ElfImage& e) { e.sections[1].sh_link = 9; }, "", ""},
      {"a link to a table that holds no names", [](ElfImage& e) { e.sections[1].sh_link = 1; }, "", ""},
      {"symbols past the end", [](ElfImage& e) { e.sections[1].sh_offset = 1u << 30; }, "", ""},
      {"more symbols than the file holds", [](ElfImage& e) { e.sections[1].sh_size = ~uint64_t(0) / 2; }, "", ""},
      {"another symbol size", [](ElfImage& e) { e.sections[1].sh_entsize = 16; }, "", ""},
      {"names past the end", [](ElfImage& e) { e.sections[2].sh_size = 1u << 30; }, "", ""},
      {"a name outside its table", [](ElfImage& e) { e.symbols[1].st_name = 1u << 20; }, "alias", "next_one"},
      // The table cut inside the last name: that name ends at the table's end.
      {"a name table cut short", [](ElfImage& e) { e.sections[2].sh_size -= 23; }, "Foo::Bar()", "next_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ElfImage image;
    c.damage(image);
    const std::string path = Write(folder, image.Bytes());
    EXPECT_EQ(ZSymbolizer::FunctionIn(path, 0x1000), c.at1000);
    EXPECT_EQ(ZSymbolizer::FunctionIn(path, 0x3000), c.at3000);
  }
  // Cut anywhere, a file names a function correctly or not at all.
  const std::string whole = ElfImage().Bytes();
  // Cuts below 256 bytes lose part of the headers; later ones leave the headers whole but pointing
  // at symbols or names that are partly gone.
  for (size_t n = 0; n < whole.size(); ++n) {
    const std::string path = Write(folder, whole.substr(0, n));
    const std::string name = ZSymbolizer::FunctionIn(path, 0x1000);
    EXPECT_TRUE(name.empty() || name == "Foo::Bar()") << n << ": " << name;
  }
  EXPECT_EQ(ZSymbolizer::FunctionIn(folder.Path() + "/none.so", 0x1000), "");
  // A folder is a path that exists but cannot be read as a file.
  EXPECT_EQ(ZSymbolizer::FunctionIn(folder.Path(), 0x1000), "");
}

// The project's code is hidden, so only the module's own table names it without the
// sanitizer's symbolizer: the function, the module and the offset, which lies in it.
TEST(ZSymbolizer, ProjectCodeIsNamedWithoutLineInformationFromTheModulesTable) {
  ASSERT_EQ(SymbolizerProbe(1), 4);
  SourceScope table(Source::kSymbolTable);
  const auto* probe = reinterpret_cast<const char*>(&SymbolizerProbe);
  // One byte past the start, so the lookup has to find the function that contains the address
  // rather than match a symbol's value.
  const std::vector<ZSymbolizer::Frame> frames = ZSymbolizer::Lookup(probe + 1);
  ASSERT_EQ(frames.size(), 1u);
  const ZSymbolizer::Frame& f = frames[0];
  EXPECT_EQ(f.function, "(anonymous namespace)::SymbolizerProbe(int)");
  EXPECT_EQ(f.file, "");
  EXPECT_EQ(f.module, SelfPath());
  // The offset is relative to the module, so the load bias has to come off the run-time address
  // before the two compare.
  EXPECT_EQ(f.offset, uintptr_t(probe + 1) - BiasOf(probe));
  char offset[32];
  std::snprintf(offset, sizeof(offset), "+0x%zx", size_t(f.offset));
  const std::string self = SelfPath();
  // Without a file, the text falls back to the module's base name and the hexadecimal offset, in
  // the form "function module+0x1234".
  EXPECT_EQ(f.Text(), f.function + " " + self.substr(self.rfind('/') + 1) + offset);
  EXPECT_TRUE(f.Ours());
}

TEST(ZSymbolizer, TheSanitizersSymbolizerGivesFileAndLine) {
  if (!ZSymbolizer::HasSanitizerSymbolizer()) {
#ifdef SORVELIN_HEAP_SANITIZED
    GTEST_SKIP() << "the sanitizer's symbolizer, llvm-symbolizer (Debian package llvm-14), is missing";
#else
    GTEST_SKIP() << kSanitizerNotBuilt;
#endif
  }
  SourceScope best(Source::kBest);
  const auto* probe = reinterpret_cast<const char*>(&SymbolizerProbe);
  // A lookup may give several frames for one address; the last is the one expected to name the
  // probe itself.
  const ZSymbolizer::Frame f = ZSymbolizer::Lookup(probe + 1).back();
  EXPECT_EQ(f.function, "(anonymous namespace)::SymbolizerProbe(int)");
  ASSERT_NE(f.file, "") << "no line information: the sanitizer's symbolizer, llvm-symbolizer (Debian package "
                           "llvm-14), is missing";
  EXPECT_GT(f.line, 0);
  // rfind with position 0 matches only at the start, so this is a prefix test that leaves the line
  // number open. The path must appear relative to the repository.
  EXPECT_EQ(f.Text().rfind(f.function + " library/platform/ZSymbolizer_test.cpp:", 0), 0u) << f.Text();
  EXPECT_TRUE(f.Ours());
}

// Other modules' code, the standard library's and the runtime's reserved names are no
// place in this repository's code.
TEST(ZSymbolizer, OnlyTheProjectsOwnCodeIsOurs) {
  SourceScope table(Source::kSymbolTable);
  const auto* pid = static_cast<const char*>(dlsym(RTLD_DEFAULT, "getpid"));
  ASSERT_NE(pid, nullptr);
  const ZSymbolizer::Frame libc = ZSymbolizer::Lookup(pid).back();
  EXPECT_NE(libc.module.find("libc.so"), std::string::npos) << libc.module;
  EXPECT_EQ(libc.function, "getpid");
  EXPECT_FALSE(libc.Ours());
  const ZSymbolizer::Frame self = ZSymbolizer::Lookup(reinterpret_cast<const char*>(&SymbolizerProbe)).back();
  ASSERT_TRUE(self.Ours());
  // Each copy starts from a frame just shown to be ours and changes the function alone, so the
  // name must be what turns the answer to false. An empty name counts as not ours too.
  for (const char* function : {"std::vector<int, std::allocator<int> >::size() const", "testing::Test::Run()",
                               "_start", "__libc_start_main", "__asan::Allocate(unsigned long)", ""}) {
    ZSymbolizer::Frame other = self;
    other.function = function;
    EXPECT_FALSE(other.Ours()) << function;
  }
  ZSymbolizer::Frame elsewhere = self;
  elsewhere.module = "/usr/lib/x86_64-linux-gnu/libstdc++.so.6";
  EXPECT_FALSE(elsewhere.Ours());
  // Code from a system header can be compiled into this module, so a file outside the project
  // rules the frame out even when module and function fit.
  ZSymbolizer::Frame system = self;
  system.file = "/usr/include/c++/12/bits/std_function.h";
  system.line = 290;
  EXPECT_FALSE(system.Ours());
  // The line stays 290 from above. With a file present, the text shows file and line instead of
  // module and offset, and drops the folders before the repository's root.
  system.file = "/src/sorvelin/plugin/core/ZModuleLock.h";
  EXPECT_TRUE(system.Ours());
  EXPECT_EQ(system.Text(), self.function + " plugin/core/ZModuleLock.h:290");
}

TEST(ZSymbolizer, AQualifiedNameLeavesOutReturnTypeTemplateArgumentsAndParameters) {
  // Spaces inside template arguments do not end a return type, and code in a lambda is credited to
  // the function around it. The parentheses of operator() belong to the name, so only the second
  // pair in "operator()(int)" is dropped.
  const struct {
    const char* function;
    const char* name;
  } cases[] = {
      {"ZFoo::Bar(int)", "ZFoo::Bar"},
      {"ZFoo::Bar(int) const [clone .cold]", "ZFoo::Bar"},
      {"bool ZGuardVoid<ZFoo::Run()::$_0>(char const*, ZFoo::Run()::$_0&&)", "ZGuardVoid"},
      {"ZFoo::Run()::$_0::operator()() const", "ZFoo::Run"},
      {"ZFoo::Run()::{lambda()#1}::operator()() const", "ZFoo::Run"},
      {"(anonymous namespace)::OnGuardMalloc(void const volatile*, unsigned long)", "{anon}::OnGuardMalloc"},
      {"zrtguard::(anonymous namespace)::Store(ZRealTimeGuard::Kind)", "zrtguard::{anon}::Store"},
      {"std::vector<int, std::allocator<int> > ZMake<int>(int)", "ZMake"},
      {"void std::__invoke_impl<void, F&>(std::__invoke_other, F&)", "std::__invoke_impl"},
      {"ZTryLock<ZCriticalSection>::~ZTryLock()", "ZTryLock::~ZTryLock"},
      {"ZFoo::operator()(int) const", "ZFoo::operator()"},
      {"ZFoo::operator bool() const", "ZFoo::operator bool"},
      {"operator new(unsigned long)", "operator new"},
      {"malloc", "malloc"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ZSymbolizer::QualifiedName(c.function), c.name) << c.function;
}

} // namespace
