/*
 * Loads the address list named by --list and the template named by --template, stopping at the
 * first one that fails after printing why; callers receive the entries and the template's plain
 * text.
 */
#include "cli/SenderInputs.h"

#include "cli/CliCommand.h"
#include "sender/AddressListFile.h"
#include "sender/TemplateFile.h"

namespace korvessa::cli {

std::optional<SenderInputs> readSenderInputs(const ParsedArguments& args) {
    const auto entries = readAddressListFile(args.value("--list"));
    if (!entries) {
        // An unreadable list is reported with the file's name as an encoding problem.
        printErr(QStringLiteral("%1: utf-8文字コードセットで保存してください\n").arg(args.value("--list")));
        return std::nullopt;
    }
    const TemplateFileRead read = readTemplateFile(args.value("--template"));
    if (!read.text) {
        printErr(read.error + u'\n');
        return std::nullopt;
    }
    return SenderInputs{*entries, read.text->plainText()};
}

}  // namespace korvessa::cli
