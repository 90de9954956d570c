// ZSymbolizer.h
//
// Names the code at an address, for reports made after the fact (the real-time guard's
// records, the host run's stacks). Where a sanitizer runtime with its symbolizer is present:
// function, source file and line, inlined frames included. Without one (a plain build, or a
// machine without the symbolizer) the demangled function name comes from the module's own
// ELF symbol table, which holds the hidden and local symbols dladdr cannot see, with the
// module and the offset in it (what `addr2line -f -C -e module offset` takes).
//
//   for (const ZSymbolizer::Frame& f : ZSymbolizer::Lookup(static_cast<char*>(pc) - 1))
//     if (f.Ours()) text += f.Text();   // "ZFoo::Bar() library/x/ZFoo.cpp:12"
//                                       // or "ZFoo::Bar() plugin_tests+0x1a2b3c"
//
// Reads files, allocates and takes a lock: never on the audio thread. Answers are cached, so
// a repeated place costs little.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZSymbolizer {
public:
  struct Frame {
    // Demangled; empty when unknown.
    std::string function;
    // The source path as compiled, and its line; empty and 0 without line information.
    std::string file;
    int line = 0;
    // The module's file path (empty when no loaded module holds the address) and the
    // address's offset from the module's load bias.
    std::string module;
    uintptr_t offset = 0;

    // "function path:line", the path from the repository's top folder on, or without line
    // information "function module+0xoffset" (the module's file name).
    std::string Text() const;
    // Whether the frame lies in this repository's code: a source file under its top folders
    // or, without line information, a named function of the module that holds this code,
    // neither the standard library's nor the test framework's nor a reserved runtime name.
    bool Ours() const;
  };

  // Where the names come from. kBest: the sanitizer runtime's symbolizer where it answers,
  // the symbol tables for what it leaves unnamed; kSymbolTable: the symbol tables alone.
  // The environment variable SORVELIN_SYMBOLS=table starts a process in kSymbolTable.
  enum class Source { kBest, kSymbolTable };
  static void SetSource(Source source);
  static Source GetSource();
  // Whether a sanitizer runtime's symbolizer is linked in (it names files and lines only
  // where its external symbolizer program is installed).
  static bool HasSanitizerSymbolizer();

  // The frames at `address`, an instruction's address (a return address minus one),
  // innermost inlined frame first; never empty.
  static std::vector<Frame> Lookup(const void* address);

  // The demangled name of the function that holds `offset` (from the load bias) in the ELF
  // file at `path`, from its symbol tables; empty when none does or the file is no readable
  // ELF file.
  static std::string FunctionIn(const std::string& path, uintptr_t offset);

  // The qualified name of a demangled function name without its return type, template
  // arguments and parameters, an anonymous namespace written "{anon}":
  // "bool ZGuardVoid<F>(char const*, F&&)" gives "ZGuardVoid", a lambda inside
  // "ZFoo::Bar(int)" gives "ZFoo::Bar".
  static std::string QualifiedName(const std::string& function);
};
