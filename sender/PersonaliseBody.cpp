/*
 * Fills the template for one recipient. An empty name falls back to the address. When the name
 * already holds an honorific, one honorific written after the first placeholder is removed. Then
 * every occurrence of the three placeholders is replaced, ignoring case.
 */
#include "sender/PersonaliseBody.h"

#include <algorithm>

namespace korvessa {
namespace {

bool containsAny(const QString& text, const QStringList& words) {
    return std::any_of(words.begin(), words.end(), [&](const QString& w) { return text.contains(w); });
}

}  // namespace

const QStringList& HonorificList() {
    static const QStringList list{QStringLiteral("様"),  QStringLiteral("さま"), QStringLiteral("さん"),
                                  QStringLiteral("殿"),  QStringLiteral("どの"), QStringLiteral("君"),
                                  QStringLiteral("くん"), QStringLiteral("ちゃん"), QStringLiteral("先生")};
    return list;
}

QString PersonaliseBody(const QString& bodyText, const QString& toName, const QString& toAddress,
                        const QString& fromName, const QString& fromAddress) {
    QString body = bodyText;
    // The search is case-sensitive while the replacements below ignore case. A "[$toname]"
    // therefore gets the name but is never checked for a doubled honorific.
    const qsizetype placeholderAt = body.indexOf(kToNamePlaceholder, 0, Qt::CaseSensitive);
    QString name = toName;
    if (name.isEmpty()) {
        name = toAddress;
    } else if (placeholderAt >= 0 && containsAny(name, HonorificList())) {
        const QString window = body.mid(placeholderAt, kHonorificWindowLength);
        const QStringList& list = HonorificList();
        const auto doubled =
            std::find_if(list.begin(), list.end(), [&](const QString& h) { return window.contains(h); });
        // The search starts at the placeholder, where the window starts, so it finds the
        // occurrence seen in the window; only that one honorific is removed.
        if (doubled != list.end()) body.remove(body.indexOf(*doubled, placeholderAt), doubled->size());
    }
    body.replace(kToNamePlaceholder, name, Qt::CaseInsensitive);
    body.replace(kFromNamePlaceholder, fromName, Qt::CaseInsensitive);
    body.replace(kFromAddressPlaceholder, fromAddress, Qt::CaseInsensitive);
    return body;
}

}  // namespace korvessa
