/*
 * Walks a TNEF stream attribute by attribute, writing message bodies straight to files and holding
 * each attachment's data in a PendingAttachment until its name properties or the next
 * agAttachRenderData have arrived. ParseRun shares one TAttachmentInfo, which picks free paths and
 * remembers the last file written, so an attachment must be placed before the next file is
 * started. Names are appended to the caller's list as files are created and patched when a file is
 * renamed, so the list stays right even after an error.
 */
#include "mailread/tnef/TnefAttachmentParser.h"

#include "mailread/tnef/AttachmentInfo.h"
#include "mailread/tnef/PendingAttachment.h"
#include "mailread/tnef/TnefAttribute.h"
#include "mailread/tnef/TnefError.h"
#include "mailread/tnef/TnefProperty.h"
#include "mailread/tnef/TnefReader.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace korvessa {
namespace {

// One pass over one stream into one folder.
class ParseRun {
public:
    ParseRun(QIODevice& source, const QString& folder, QStringList& written, qint64 memoryLimit)
        : info_(folder), reader_(source), written_(written), memoryLimit_(memoryLimit) {}

    void run() {
        try {
            // Message-level attributes carry the bodies; an attribute at any other level is
            // treated as attachment data, title or properties.
            while (reader_.nextAttribute()) {
                if (reader_.attributeLevel() == TTnefAttributeLevel::alMessage) messageAttribute();
                else attachmentAttribute();
            }
        } catch (const TnefError&) {
            // What was read of an attachment is kept, under its temporary name.
            keepPendingUnnamed();
            throw;
        }
        // The last attachment has no agAttachRenderData after it, so it is placed here.
        renameSaved();
    }

private:
    void messageAttribute() {
        if (reader_.attributeTag() != TTnefAttributeTag::agMapiProperties) return;
        TMapiPropertiesAttribute attribute(reader_);
        attribute.load();
        TTnefPropertyReader& properties = attribute.propertyReader();
        while (properties.nextProperty()) {
            switch (properties.propertyTag().id()) {
            case TTnefPropertyId::piBody: writeBody(properties, QStringLiteral("Body.txt")); break;
            case TTnefPropertyId::piBodyHtml: writeBody(properties, QStringLiteral("Body.html")); break;
            case TTnefPropertyId::piRtfCompressed: writeBody(properties, QStringLiteral("RtfCompressed.dat")); break;
            default: break;
            }
        }
    }

    void writeBody(TTnefPropertyReader& properties, const QString& name) {
        const TTnefPropertyTag& tag = properties.propertyTag();
        const TTnefPropertyType type = tag.propertyType();
        // Only a single string or binary value is written out as a file; any other form ends the
        // parse.
        if (tag.isMultiValued() || (type != TTnefPropertyType::ptString8 && type != TTnefPropertyType::ptUnicode &&
                                    type != TTnefPropertyType::ptBinary))
            throw TnefError(tneftext::kInvalidBodyFormat);
        // An attachment still waiting for its name gets it before the body
        // file takes its place as the last file written.
        renameSaved();
        QFile file(startFile(name));
        openNew(file);
        if (tag.id() == TTnefPropertyId::piRtfCompressed) TMapiRtfCompressedProperty(properties, file).load();
        else TAttachStreamProperty(properties, file).load();
        finish(file);
    }

    void attachmentAttribute() {
        switch (reader_.attributeTag()) {
        case TTnefAttributeTag::agAttachData:
            TAttachDataAttribute(reader_, startAttachment()).load();
            // Flushes a file-backed attachment now, so a failed write throws while this attribute
            // is current.
            pending_->finish();
            break;
        case TTnefAttributeTag::agAttachTitle: {
            TAttachTitleAttribute title(reader_);
            title.load();
            info_.setTitle(title.title());
            break;
        }
        // Here the pending attachment is placed under the names collected so far, and those names
        // are cleared for the next attachment.
        case TTnefAttributeTag::agAttachRenderData: renameSaved(); break;
        case TTnefAttributeTag::agAttachment: attachmentProperties(); break;
        default: break;
        }
    }

    void attachmentProperties() {
        TAttachmentAttribute attribute(reader_);
        attribute.load();
        TTnefPropertyReader& properties = attribute.propertyReader();
        while (properties.nextProperty()) {
            switch (properties.propertyTag().id()) {
            case TTnefPropertyId::piAttachFilename: info_.setFileName(stringValue(properties)); break;
            case TTnefPropertyId::piAttachLongFilename: info_.setLongFileName(stringValue(properties)); break;
            case TTnefPropertyId::piAttachData:
                TAttachDataProperty(properties, startAttachment()).load();
                pending_->finish();
                break;
            case TTnefPropertyId::piAttachContentBase:
            case TTnefPropertyId::piAttachContentId:
            case TTnefPropertyId::piAttachContentLocation:
            case TTnefPropertyId::piAttachDisposition:
            case TTnefPropertyId::piAttachMimeTag:
            // Read and discarded; only the two file name properties feed the naming.
            case TTnefPropertyId::piDisplayName: stringValue(properties); break;
            default: break;
            }
        }
    }

    static QString stringValue(TTnefPropertyReader& properties) {
        TAttachStringProperty property(properties);
        property.load();
        return property.value();
    }

    QString startFile(const QString& name) {
        // This also records the path as the last file written in info_, which
        // renameSavedAttachment later moves.
        const QString path = info_.generateSaveToFileName(name);
        written_.append(QFileInfo(path).fileName());
        return path;
    }

    // A new attachment's data; an earlier one still waiting for its name
    // keeps its temporary name.
    PendingAttachment& startAttachment() {
        keepPendingUnnamed();
        // The lambda runs only when the data outgrows memoryLimit_, so a temporary file and its
        // list entry appear only for large attachments.
        pending_ = std::make_unique<PendingAttachment>(memoryLimit_,
                                                       [this] { return startFile(TAttachmentInfo::kTemporaryName); });
        return *pending_;
    }

    void keepPendingUnnamed() {
        // An attachment already in a file stays under its temporary name; one still in memory is
        // written under a new temporary name.
        if (pending_ && pending_->isInMemory()) save(*pending_, info_.temporaryPathForUnsaved());
        pending_.reset();
    }

    void save(PendingAttachment& attachment, const QString& path) {
        if (!attachment.saveAs(path)) throw TnefError(attachment.errorString());
        written_.append(QFileInfo(path).fileName());
    }

    void renameSaved() {
        if (pending_ && pending_->isInMemory()) {
            // Example: with "report.pdf" already in the folder, the path is "report1.pdf", and the
            // data is written there in one piece.
            const QString path = info_.finalPathForUnsaved();
            // A name the file system refuses leaves the temporary name.
            if (path.isEmpty() || !pending_->saveAs(path)) save(*pending_, info_.temporaryPathForUnsaved());
            else written_.append(QFileInfo(path).fileName());
            info_.attachmentPlaced();
            pending_.reset();
            return;
        }
        // Releasing the device closes its file before the file is moved.
        pending_.reset();
        const QString moved = info_.renameSavedAttachment();
        // The file renamed is always the last one written.
        if (!moved.isEmpty()) written_.last() = QFileInfo(moved).fileName();
    }

    static void openNew(QFile& file) {
        // NewOnly makes the open fail rather than overwrite a file that appeared after its name
        // was found free.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw TnefError(file.errorString());
    }

    static void finish(QFile& file) {
        if (!file.flush()) throw TnefError(file.errorString());
        file.close();
    }

    TAttachmentInfo info_;
    TTnefReader reader_;
    // The caller's own list, so names added before an exception stay there.
    QStringList& written_;
    const qint64 memoryLimit_;
    // The attachment whose data was read last, until it has its name.
    std::unique_ptr<PendingAttachment> pending_;
};

}  // namespace

void TTnefAttachmentParser::parse(QIODevice& ASource, const QString& ADestinationFolder,
                                  QStringList& writtenNames) const {
    // A fresh run per call, so name numbering and the pending attachment never carry over between
    // streams.
    ParseRun(ASource, ADestinationFolder, writtenNames, attachmentMemoryLimit_).run();
}

}  // namespace korvessa
