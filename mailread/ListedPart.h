#pragma once
// The MIME part behind an item of the first attachment list, found by the
// item's caption, and saving its decoded content.
#include "mailread/MessageParts.h"

#include <QString>
#include <optional>

namespace korvessa {
class OutlookItem;

// The caption of an attachment that names no file.
inline const QString kUnnamedPartCaption = QStringLiteral("ver.dat");

// The name with every "/" replaced by "_": an unnamed part is listed under
// its content description made into a file name this way.
QString ReplaceSlash(const QString& name);

// The first attachment part whose file name is `caption`, or, failing that
// for a part, whose ReplaceSlash(description + ".dat") is. A part without a
// file name goes by "ver.dat", the name the first list gives it.
std::optional<MessagePart> findListedPart(const MimeMessageReader& mail, const QString& caption);

// Saves the decoded content of the part behind `caption` to `path`. False
// when no part matches (nothing is written) or when writing fails; `error`
// then holds the system's text of the failure, or stays empty.
bool SaveListedPart(const MimeMessageReader& mail, const QString& caption, const QString& path, QString& error);

// The content behind the items of one attachment list, whatever kind of mail
// holds it. The attachment commands and the decryption need no more of it.
class ListedParts {
public:
    virtual ~ListedParts() = default;
    // Writes the content behind `caption` to `path`, as SaveListedPart does.
    virtual bool saveListedPart(const QString& caption, const QString& path, QString& error) const = 0;
};

// The parts of a MIME mail held by a reader.
class MimeListedParts final : public ListedParts {
public:
    explicit MimeListedParts(const MimeMessageReader& mail) : mail_(mail) {}
    bool saveListedPart(const QString& caption, const QString& path, QString& error) const override {
        return SaveListedPart(mail_, caption, path, error);
    }

private:
    const MimeMessageReader& mail_;
};

// The attachments of an Outlook item, listed under their text values. A
// link to a file elsewhere is listed but has nothing to save: `error` says so.
class OutlookListedParts final : public ListedParts {
public:
    explicit OutlookListedParts(const OutlookItem& item) : item_(item) {}
    bool saveListedPart(const QString& caption, const QString& path, QString& error) const override;

private:
    const OutlookItem& item_;
};

}  // namespace korvessa
