/*
 * Encodes member bitmaps and per-member day numbers as text whose bytes each carry six payload
 * bits above 0x40, and decodes them back. Bitmaps use one byte per six members; days use three
 * bytes per member, lowest six bits first.
 */
#include "archive/slices/SliceCoding.h"

namespace korvessa {
namespace {

constexpr char kBase = 0x40;
constexpr int kBitsPerChar = 6;
const QDate kFirstDay(1970, 1, 1);

}  // namespace

MemberBitmap MemberBitmap::fromText(const QByteArray& text) {
    MemberBitmap bitmap = none();
    const int bytes = std::min<int>(static_cast<int>(text.size()), kSliceMembersBytes);
    for (int i = 0; i < bytes; ++i) {
        const int bits = text[i] & 0x3F;
        for (int b = 0; b < kBitsPerChar; ++b) {
            const int member = i * kBitsPerChar + b;
            // 171 bytes hold 1026 bit positions, so the last two positions, beyond member 1023,
            // are dropped.
            if ((bits >> b) & 1 && member < kSliceBlockMembers) bitmap.set(member);
        }
    }
    return bitmap;
}

QByteArray MemberBitmap::toText() const {
    QByteArray text(kSliceMembersBytes, kBase);
    forEachMember([&](int member) {
        // Member 13 lands in byte 2 as bit 1, turning 0x40 into 0x42.
        char& c = text[member / kBitsPerChar];
        c = static_cast<char>(c | (1 << (member % kBitsPerChar)));
    });
    return text;
}

bool MemberBitmap::empty() const {
    for (std::uint64_t word : words_)
        if (word) return false;
    return true;
}

MemberBitmap& MemberBitmap::operator&=(const MemberBitmap& other) {
    for (int w = 0; w < kWords; ++w) words_[w] &= other.words_[w];
    return *this;
}

MemberBitmap& MemberBitmap::operator|=(const MemberBitmap& other) {
    for (int w = 0; w < kWords; ++w) words_[w] |= other.words_[w];
    return *this;
}

int BlockDays::dayNumberOf(const QDate& day) {
    return static_cast<int>(kFirstDay.daysTo(day));
}

void BlockDays::set(int member, const QDate& day) {
    // Clamping to 1..262143 keeps 0 free for a member without a message and fits 18 bits; day
    // 19723 is stored as 0x40|11, 0x40|52, 0x40|4.
    const int number = std::clamp(dayNumberOf(day), kEarliest, kLatest);
    for (int i = 0; i < kSliceDayChars; ++i)
        text_[member * kSliceDayChars + i] = static_cast<char>(kBase | ((number >> (kBitsPerChar * i)) & 0x3F));
}

bool BlockDays::mayFallWithin(int member, int firstDay, int lastDay) const {
    const int day = dayNumber(member);
    if (day == 0) return false;
    if (day == kEarliest) return firstDay <= kEarliest;
    if (day == kLatest) return lastDay >= kLatest;
    return day >= firstDay && day <= lastDay;
}

int BlockDays::dayNumber(int member) const {
    int number = 0;
    for (int i = 0; i < kSliceDayChars; ++i)
        number |= (text_[member * kSliceDayChars + i] & 0x3F) << (kBitsPerChar * i);
    return number;
}

}  // namespace korvessa
