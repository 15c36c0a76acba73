#include "mailread/tnef/TnefAttachmentParser.h"

#include "mailread/tnef/AttachmentInfo.h"
#include "mailread/tnef/TnefAttribute.h"
#include "mailread/tnef/TnefError.h"
#include "mailread/tnef/TnefProperty.h"
#include "mailread/tnef/TnefReader.h"

#include <QFile>
#include <QFileInfo>

namespace korvessa {
namespace {

// One pass over one stream into one folder.
class ParseRun {
public:
    ParseRun(QIODevice& source, const QString& folder, QStringList& written)
        : info_(folder), reader_(source), written_(written) {}

    void run() {
        while (reader_.nextAttribute()) {
            if (reader_.attributeLevel() == TTnefAttributeLevel::alMessage) messageAttribute();
            else attachmentAttribute();
        }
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
        case TTnefAttributeTag::agAttachData: {
            QFile file(startFile(QStringLiteral("Untitled.dat")));
            openNew(file);
            TAttachDataAttribute(reader_, file).load();
            finish(file);
            break;
        }
        case TTnefAttributeTag::agAttachTitle: {
            TAttachTitleAttribute title(reader_);
            title.load();
            info_.setTitle(title.title());
            break;
        }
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
            case TTnefPropertyId::piAttachData: {
                QFile file(startFile(QStringLiteral("Untitled.dat")));
                openNew(file);
                TAttachDataProperty(properties, file).load();
                finish(file);
                break;
            }
            case TTnefPropertyId::piAttachContentBase:
            case TTnefPropertyId::piAttachContentId:
            case TTnefPropertyId::piAttachContentLocation:
            case TTnefPropertyId::piAttachDisposition:
            case TTnefPropertyId::piAttachMimeTag:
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
        const QString path = info_.generateSaveToFileName(name);
        written_.append(QFileInfo(path).fileName());
        return path;
    }

    void renameSaved() {
        const QString moved = info_.renameSavedAttachment();
        // The file renamed is always the last one written.
        if (!moved.isEmpty()) written_.last() = QFileInfo(moved).fileName();
    }

    static void openNew(QFile& file) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw TnefError(file.errorString());
    }

    static void finish(QFile& file) {
        if (!file.flush()) throw TnefError(file.errorString());
        file.close();
    }

    TAttachmentInfo info_;
    TTnefReader reader_;
    QStringList& written_;
};

}  // namespace

void TTnefAttachmentParser::parse(QIODevice& ASource, const QString& ADestinationFolder,
                                  QStringList& writtenNames) const {
    ParseRun(ASource, ADestinationFolder, writtenNames).run();
}

}  // namespace korvessa
