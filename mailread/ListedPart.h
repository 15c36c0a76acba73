#pragma once
// The MIME part behind an item of the first attachment list, found by the
// item's caption and place, and saving its decoded content.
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

// An item of an attachment list as the user chose it. A mail may carry two
// attachments of one file name (or two unnamed parts, both "ver.dat"); the
// list holds them in the mail's order, so the number of items of the same
// caption above the chosen one tells which part is meant.
struct ListedItem {
    // A bare caption means the first item bearing it.
    ListedItem(QString text = {}, int before = 0) : caption(std::move(text)), sameCaptionBefore(before) {}
    QString caption;
    int sameCaptionBefore;
};

// The attachment part of `item`: the (sameCaptionBefore + 1)-th part whose
// file name is the caption, or whose ReplaceSlash(description + ".dat") is.
// A part without a file name goes by "ver.dat", the name the first list
// gives it.
std::optional<MessagePart> findListedPart(const MimeMessageReader& mail, const ListedItem& item);

// Saves the decoded content of the part behind `item` to `path`. False
// when no part matches (nothing is written) or when writing fails; `error`
// then holds the system's text of the failure, or stays empty.
bool SaveListedPart(const MimeMessageReader& mail, const ListedItem& item, const QString& path, QString& error);

// The content behind the items of one attachment list, whatever kind of mail
// holds it. The attachment commands and the decryption need no more of it.
class ListedParts {
public:
    virtual ~ListedParts() = default;
    // Writes the content behind `item` to `path`, as SaveListedPart does.
    virtual bool saveListedPart(const ListedItem& item, const QString& path, QString& error) const = 0;
};

// The parts of a MIME mail held by a reader.
class MimeListedParts final : public ListedParts {
public:
    explicit MimeListedParts(const MimeMessageReader& mail) : mail_(mail) {}
    bool saveListedPart(const ListedItem& item, const QString& path, QString& error) const override {
        return SaveListedPart(mail_, item, path, error);
    }

private:
    const MimeMessageReader& mail_;
};

// The attachments of an Outlook item, listed under their text values. A
// link to a file elsewhere is listed but has nothing to save: `error` says so.
class OutlookListedParts final : public ListedParts {
public:
    explicit OutlookListedParts(const OutlookItem& item) : item_(item) {}
    bool saveListedPart(const ListedItem& listed, const QString& path, QString& error) const override;

private:
    const OutlookItem& item_;
};

}  // namespace korvessa
