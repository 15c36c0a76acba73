#pragma once
// How the signature slices are written (see schema/signature-slices.sql): a
// block's members as a bitmap and their days, both as text of six bits per
// byte above 0x40, which the database driver passes through unchanged.
#include <QByteArray>
#include <QDate>
#include <array>
#include <cstdint>

namespace korvessa {

inline constexpr int kSliceBlockMembers = 1024;
inline constexpr int kSliceMembersBytes = (kSliceBlockMembers + 5) / 6;
inline constexpr int kSliceDayChars = 3;

inline constexpr qint64 sliceBlockOf(qint64 number) { return number / kSliceBlockMembers; }
inline constexpr int sliceMemberOf(qint64 number) { return static_cast<int>(number % kSliceBlockMembers); }

// The members of one block that have one bit, or that a search keeps.
class MemberBitmap {
public:
    static MemberBitmap none() { return MemberBitmap(0); }
    static MemberBitmap all() { return MemberBitmap(~std::uint64_t(0)); }
    // From the stored text; bytes beyond the block are ignored.
    static MemberBitmap fromText(const QByteArray& text);
    QByteArray toText() const;

    void set(int member) { words_[member / 64] |= std::uint64_t(1) << (member % 64); }
    bool has(int member) const { return (words_[member / 64] >> (member % 64)) & 1; }
    bool empty() const;
    MemberBitmap& operator&=(const MemberBitmap& other);
    MemberBitmap& operator|=(const MemberBitmap& other);

    // Calls `visit(member)` for each member, in ascending order.
    template <class Visit>
    void forEachMember(Visit visit) const {
        for (int w = 0; w < kWords; ++w)
            for (std::uint64_t word = words_[w]; word; word &= word - 1) visit(w * 64 + __builtin_ctzll(word));
    }

private:
    static constexpr int kWords = kSliceBlockMembers / 64;
    explicit MemberBitmap(std::uint64_t fill) { words_.fill(fill); }
    std::array<std::uint64_t, kWords> words_;
};

// The days of a block's members; a member without a message has day 0
// (1970-01-01), which no search range reaches.
class BlockDays {
public:
    BlockDays() : text_(kSliceBlockMembers * kSliceDayChars, kEmptyChar) {}
    explicit BlockDays(QByteArray text) : text_(std::move(text)) {}

    void set(int member, const QDate& day);
    // Whether the member's message may fall on a day from `firstDay` to
    // `lastDay` (day numbers). False for a member without a message.
    bool mayFallWithin(int member, int firstDay, int lastDay) const;
    const QByteArray& text() const { return text_; }

    static int dayNumberOf(const QDate& day);

private:
    static constexpr char kEmptyChar = 0x40;
    // Days before the first storable day are stored as it, days after the
    // last one as that: both stand for every day beyond them.
    static constexpr int kEarliest = 1;
    static constexpr int kLatest = (1 << (kSliceDayChars * 6)) - 1;
    int dayNumber(int member) const;
    QByteArray text_;
};

}  // namespace korvessa
