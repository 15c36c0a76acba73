#include "archive/MessageForArchive.h"

#include "mailread/BodyChoice.h"
#include "mailread/RecordReader.h"

namespace korvessa {

std::optional<RegistrationInput> readMessageForArchive(const QString& path, const QStringList& mailAccounts) {
    MimeMessageReader reader;
    if (!reader.loadFile(path)) return std::nullopt;
    RegistrationInput input{readRecordFields(reader, mailAccounts), path};
    const MailBodyChoice body = chooseMailBody(reader);
    input.record.MailBody = body.body;
    input.record.mDatType = body.kind;
    return input;
}

}  // namespace korvessa
