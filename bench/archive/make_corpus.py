#!/usr/bin/env python3
"""Writes a deterministic corpus of Japanese mails for the archive benchmark.

    make_corpus.py OUTDIR COUNT [FIRST]

Mail i (FIRST <= i < FIRST+COUNT) is the same on every run: subjects and
bodies in Japanese, every third mail ISO-2022-JP and the others UTF-8, every
fifth with a binary attachment, 5-50 KB each.
"""
import base64
import os
import random
import sys
from email.header import Header

WORDS = ["見積書", "請求書", "会議", "打ち合わせ", "ご案内", "議事録", "確認", "お願い", "日程", "資料",
         "納品", "契約", "報告", "出張", "予算", "東京", "大阪", "来週", "本日", "担当"]
NAMES = ["山田 太郎", "佐藤 花子", "鈴木 一郎", "高橋 美咲", "田中 健", "伊藤 直子", "渡辺 誠", "中村 愛"]
SENTENCE = "いつもお世話になっております。{0}の件につきまして、{1}をお送りいたします。ご確認のほどよろしくお願いいたします。\n"


def mail(i):
    rnd = random.Random(i)
    jis = i % 3 == 0
    charset = "iso-2022-jp" if jis else "utf-8"
    subject = f"{rnd.choice(WORDS)}・{rnd.choice(WORDS)}について（{i}）"
    sender = rnd.choice(NAMES)
    size = rnd.randint(5_000, 50_000)
    lines = []
    length = 0
    while length < size * (0.6 if i % 5 == 0 else 0.9):
        lines.append(SENTENCE.format(rnd.choice(WORDS), rnd.choice(WORDS)))
        length += len(lines[-1].encode(charset))
    body = "".join(lines)
    day = 1 + i % 28
    date = f"{['Mon','Tue','Wed','Thu','Fri','Sat','Sun'][i % 7]}, {day:02d} {['Jan','Feb','Mar','Apr','May','Jun','Jul','Aug','Sep','Oct','Nov','Dec'][(i // 28) % 12]} {2000 + (i // 336) % 25} {i % 24:02d}:{i % 60:02d}:{(i * 7) % 60:02d} +0900"
    headers = [
        f"From: {Header(sender, charset).encode()} <user{i % 977}@example.jp>",
        f"To: {Header('受付', charset).encode()} <uketsuke@example.co.jp>",
        f"Subject: {Header(subject, charset).encode()}",
        f"Date: {date}",
        f"Message-ID: <bench.{i}@korvessa.example>",
        "MIME-Version: 1.0",
    ]
    text = body.encode(charset)
    encoding = "7bit" if jis else "base64"
    payload = text if jis else base64.encodebytes(text)
    if i % 5 != 0:
        headers += [f"Content-Type: text/plain; charset={charset}", f"Content-Transfer-Encoding: {encoding}"]
        return ("\r\n".join(headers) + "\r\n\r\n").encode("ascii") + payload.replace(b"\n", b"\r\n")
    boundary = f"----=_bench_{i}"
    attachment = rnd.randbytes(size // 4)
    parts = [
        ("\r\n".join(headers + [f'Content-Type: multipart/mixed; boundary="{boundary}"']) + "\r\n\r\n").encode(),
        f"--{boundary}\r\nContent-Type: text/plain; charset={charset}\r\nContent-Transfer-Encoding: {encoding}\r\n\r\n".encode(),
        payload.replace(b"\n", b"\r\n"),
        f"\r\n--{boundary}\r\nContent-Type: application/octet-stream; name=\"data{i}.bin\"\r\n"
        f"Content-Disposition: attachment; filename=\"data{i}.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n".encode(),
        base64.encodebytes(attachment).replace(b"\n", b"\r\n"),
        f"\r\n--{boundary}--\r\n".encode(),
    ]
    return b"".join(parts)


def main():
    out, count = sys.argv[1], int(sys.argv[2])
    first = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    os.makedirs(out, exist_ok=True)
    for i in range(first, first + count):
        with open(os.path.join(out, f"m{i:06d}.eml"), "wb") as f:
            f.write(mail(i))


if __name__ == "__main__":
    main()
