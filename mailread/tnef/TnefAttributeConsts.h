#pragma once
// The attribute levels and tags of a TNEF stream. The order of the members is
// part of the interface; the raw 32-bit ids they stand for are in the table
// of the .cpp.
#include <QtGlobal>

namespace korvessa {

enum class TTnefAttributeLevel { alMessage, alAttachment };

enum class TTnefAttributeTag {
    agNull,
    agOwner,
    agSentFor,
    agDelegate,
    agOriginalMessageClass,
    agDateStart,
    agDateEnd,
    agAidOwner,
    agRequestResponse,
    agFrom,
    agSubject,
    agDateSent,
    agDateReceived,
    agMessageStatus,
    agMessageClass,
    agMessageId,
    agParentId,
    agConversationId,
    agBody,
    agPriority,
    agAttachData,
    agAttachTitle,
    agAttachMetaFile,
    agAttachCreateDate,
    agAttachModifyDate,
    agDateModified,
    agAttachTransportFilename,
    agAttachRenderData,
    agMapiProperties,
    agRecipientTable,
    agAttachment,
    agTnefVersion,
    agOemCodepage,
};

// The tag a raw attribute id (type in the high word) stands for; agNull for
// an id that is not in the table.
TTnefAttributeTag attributeTagFromRaw(quint32 rawId);
// The raw id of a tag (used to build streams).
quint32 rawAttributeId(TTnefAttributeTag tag);

}  // namespace korvessa
