#pragma once
// Ownership of GLib and GMime objects: one small deleter per kind, so no
// logic has to remember to unref or free.
#include "mailread/GObjectPtr.h"

#include <gmime/gmime.h>
#include <memory>

namespace korvessa {

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFree>;

struct ParserOptionsFree {
    void operator()(GMimeParserOptions* options) const { g_mime_parser_options_free(options); }
};
using ParserOptionsPtr = std::unique_ptr<GMimeParserOptions, ParserOptionsFree>;

// Initialises GMime once per process.
void ensureGMimeInitialised();

// Parser options for Japanese mail: 8-bit header text that is not UTF-8 is
// read as CP932, the way Windows mail programs write it.
GMimeParserOptions* japaneseParserOptions();

}  // namespace korvessa
