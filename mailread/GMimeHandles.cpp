/*
 * Keeps GMime setup process-wide. Each function holds a function-local static whose lambda runs
 * only on the first call. The parser options are built once, after GMime is initialised, and every
 * caller shares the same pointer.
 */
#include "mailread/GMimeHandles.h"

namespace korvessa {

void ensureGMimeInitialised() {
    static const bool initialised = [] {
        g_mime_init();
        return true;
    }();
    (void)initialised;
}

GMimeParserOptions* japaneseParserOptions() {
    static GMimeParserOptions* options = [] {
        ensureGMimeInitialised();
        GMimeParserOptions* o = g_mime_parser_options_new();
        // The list ends in nullptr because GMime reads it up to that terminator; UTF-8 is tried
        // before CP932.
        const char* fallback[] = {"UTF-8", "CP932", nullptr};
        g_mime_parser_options_set_fallback_charsets(o, fallback);
        g_mime_parser_options_set_rfc2047_compliance_mode(o, GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_address_compliance_mode(o, GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_parameter_compliance_mode(o, GMIME_RFC_COMPLIANCE_LOOSE);
        return o;
    }();
    return options;
}

}  // namespace korvessa
