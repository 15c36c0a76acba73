#pragma once
// What the window asks of an Outlook item when it shows one: the header
// properties the record is filled from, the delivery time, the subject, both
// bodies, and every attachment's listed name, extension and long file name.
// The window writes an attachment only when the user opens or saves it;
// `eachAttachment` is where a caller does that. The reading benchmark times
// this walk and the fuzzer drives the reader through it.
#include "mailread/msg/OutlookItem.h"

#include <functional>

namespace korvessa {

// Returns the number of attachments listed. Throws MsgError as the item's
// reads do.
int readAsTheWindowDoes(const OutlookItem& item,
                        const std::function<void(const OutlookAttachment&)>& eachAttachment = {});

}  // namespace korvessa
