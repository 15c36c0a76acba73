#include "archive/MessageForArchive.h"

#include "app/SideFiles.h"
#include "app/TextCodec.h"
#include "mailread/BodyChoice.h"
#include "mailread/RecordReader.h"

namespace korvessa {

std::optional<RegistrationInput> readMessageForArchive(const QString& path, const QStringList& mailAccounts) {
    MimeMessageReader reader;
    if (!reader.loadFile(path)) return std::nullopt;
    RegistrationInput input{readRecordFields(reader, mailAccounts), path};
    // Only a single-part mail may hold its armour where the parser sees no body.
    const QString rawBody = hasMimeParts(reader)
                                ? QString()
                                : rawBodyLines(reader, decodeUtf8(readFileBytes(path).value_or(QByteArray())));
    const MailBodyChoice body = chooseMailBody(reader, rawBody);
    input.record.MailBody = body.body;
    input.record.mDatType = body.kind;
    return input;
}

}  // namespace korvessa
