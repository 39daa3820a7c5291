/*
 * Tests the wire codec: CRLF-terminated UTF-8 lines, count-prefixed line blocks, incremental
 * scanners, the fixed-size order record and the UDP refresh notice. Readers must wait for whole
 * frames without consuming anything, and must refuse lengths that could grow without bound. Order
 * records are checked byte by byte: GBK length-prefixed texts cut at 50 bytes, a UTF-16 item, and
 * two doubles at the end. Each is then decoded back and compared with the original.
 */
#include "net/WireCodec.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace lhc;

namespace {

// Builds raw bytes from ints so values such as 0xFF can be written directly.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// The GUID is fixed at 32 characters so the record layout checks can compare it byte for byte.
TXzRec order(const QString &type, const QString &method, const QString &item, double je, double ze)
{
    TXzRec r;
    r.XzGuid = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    r.XzType = type;
    r.XzMethod = method;
    r.XzItem = item;
    r.XzJe = je;
    r.XzZe = ze;
    return r;
}

} // namespace

TEST(WireCodec, LinesAndBlocksHaveTheExactBytes)
{
    EXPECT_EQ(encodeLine(QStringLiteral("Eb")), QByteArrayLiteral("Eb\r\n"));
    EXPECT_EQ(encodeLine(QStringLiteral("可用额：无限制")), QStringLiteral("可用额：无限制").toUtf8() + "\r\n");
    // A block is a four-byte count, here 0,0,0,2 for two lines, followed by each line ending in CR
    // LF.
    EXPECT_EQ(encodeLineBlock({QStringLiteral("a"), QStringLiteral("b")}),
              bytes({0, 0, 0, 2, 'a', 0x0D, 0x0A, 'b', 0x0D, 0x0A}));
    EXPECT_EQ(encodeLineBlock({}), bytes({0, 0, 0, 0}));
}

TEST(WireCodec, ReadersAcceptBothLineEndsAndWaitForWholeFrames)
{
    // Mixed CRLF and bare LF endings are both accepted. The unfinished "thr" must be left in the
    // buffer for the next read.
    QByteArray buffer = QByteArrayLiteral("one\r\ntwo\nthr");
    QString line;
    ASSERT_EQ(takeLine(buffer, &line), ParseStatus::Done);
    EXPECT_EQ(line, QStringLiteral("one"));
    ASSERT_EQ(takeLine(buffer, &line), ParseStatus::Done);
    EXPECT_EQ(line, QStringLiteral("two"));
    EXPECT_EQ(takeLine(buffer, &line), ParseStatus::Incomplete);
    EXPECT_EQ(buffer, QByteArrayLiteral("thr"));

    QByteArray block = encodeLineBlock({QStringLiteral("特码|42|10"), QString()});
    const QByteArray whole = block;
    QStringList lines;
    // Each proper prefix, from 0 bytes up to one short of the whole block, must report Incomplete
    // and leave its buffer untouched.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        QByteArray part = whole.left(cut);
        EXPECT_EQ(takeLineBlock(part, &lines), ParseStatus::Incomplete) << cut;
        EXPECT_EQ(part.size(), cut) << "nothing is consumed before the block is whole";
    }
    // Bytes after a complete block stay in the buffer as the start of the next frame.
    block += "rest";
    ASSERT_EQ(takeLineBlock(block, &lines), ParseStatus::Done);
    EXPECT_EQ(lines, QStringList({QStringLiteral("特码|42|10"), QString()}));
    EXPECT_EQ(block, QByteArrayLiteral("rest"));
}

// A frame arriving a byte at a time reads as it does whole, and a scanner resumes where it stopped.
TEST(WireCodec, ScannersReadFramesThatArriveInPieces)
{
    const QByteArray whole = encodeLineBlock({QStringLiteral("u1"), QStringLiteral("密码"), QString()}) + "next";
    LineBlockScanner blocks(3, 16);
    QByteArray arriving;
    QStringList lines;
    // Feeding one byte at a time breaks on the first Done. The trailing "next" is therefore never
    // appended, and the consumed buffer ends empty.
    for (qsizetype i = 0; i < whole.size(); ++i) {
        arriving += whole[i];
        const ParseStatus status = blocks.take(arriving, &lines);
        if (status == ParseStatus::Done)
            break;
        ASSERT_EQ(status, ParseStatus::Incomplete) << i;
    }
    EXPECT_EQ(lines, QStringList({QStringLiteral("u1"), QStringLiteral("密码"), QString()}));
    EXPECT_EQ(arriving, QByteArrayLiteral(""));

    LineScanner line(8);
    QByteArray text = "abc";
    EXPECT_EQ(line.take(text, nullptr), ParseStatus::Incomplete);
    text += "defghij"; // past 8 bytes with no end in sight
    EXPECT_EQ(line.take(text, nullptr), ParseStatus::Invalid);
    QByteArray ok = "ab\r\n";
    QString got;
    EXPECT_EQ(line.take(ok, &got), ParseStatus::Done) << "the scanner starts afresh after a refusal";
    EXPECT_EQ(got, QStringLiteral("ab"));
}

TEST(WireCodec, ReadersRefuseWhatCouldGrowWithoutBound)
{
    // A count of FF FF FF FF would be negative and 7F 00 00 00 is vast. Both are refused at once
    // instead of waiting for data.
    QByteArray negative = bytes({0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(takeLineBlock(negative, nullptr), ParseStatus::Invalid);
    QByteArray huge = bytes({0x7F, 0, 0, 0});
    EXPECT_EQ(takeLineBlock(huge, nullptr), ParseStatus::Invalid);
    QByteArray longLine(kMaxLineBytes + 10, 'x');
    EXPECT_EQ(takeLine(longLine, nullptr), ParseStatus::Invalid);
    // A line over kMaxLineBytes is refused even when its end is present.
    QByteArray longEndedLine = QByteArray(kMaxLineBytes + 1, 'x') + '\n';
    EXPECT_EQ(takeLine(longEndedLine, nullptr), ParseStatus::Invalid);
}

TEST(WireCodec, OrderRecordLayout)
{
    const TXzRec o = order(QStringLiteral("散码"), QStringLiteral("每注"), QStringLiteral("01,02,03"), 10, 30);
    const QByteArray r = encodeNetOrder(QStringLiteral("ab"), o);
    // The asserts below pin the layout. Byte 0 holds the user name length, with its bytes after it
    // up to 50. Byte 51 holds the GUID length, with the GUID at 52. Byte 102 is the type length
    // and 153 the method length. The UTF-16 item starts at 204, and the two doubles sit at 1232
    // and 1240.
    ASSERT_EQ(r.size(), 1248);
    EXPECT_EQ(r.mid(0, 3),
              QByteArrayLiteral("\x02"
                                "ab"));
    EXPECT_EQ(r[51], 32);
    EXPECT_EQ(r.mid(52, 32), o.XzGuid.toLatin1());
    EXPECT_EQ(r[102], 4); // 散码 is two GBK characters
    EXPECT_EQ(r.mid(103, 4), QByteArray::fromHex("c9a2c2eb"));
    EXPECT_EQ(r[153], 4);
    EXPECT_EQ(r.mid(220, 1232 - 220), QByteArray(1232 - 220, '\0')) << "zeros after the item";
    EXPECT_EQ(r.mid(1232, 8), QByteArray::fromHex("0000000000002440")); // 10.0 little-endian
    EXPECT_EQ(r.mid(1240, 8), QByteArray::fromHex("0000000000003e40")); // 30.0
    EXPECT_EQ(r.mid(3, 51 - 3), QByteArray(48, '\0'));
}

TEST(WireCodec, ItemIsUtf16LittleEndianThenZeros)
{
    // 01,02,03 is eight code units: offsets 204-219, zeros from 220 on.
    const QByteArray r = encodeNetOrder(QStringLiteral("u"), order({}, {}, QStringLiteral("01,02,03"), 1, 1));
    EXPECT_EQ(r.mid(204, 16), QByteArray::fromHex("300031002c00300032002c0030003300"));
    EXPECT_EQ(r.mid(220, 2), QByteArray(2, '\0'));
    const QByteArray chinese = encodeNetOrder(QStringLiteral("u"), order({}, {}, QStringLiteral("鼠"), 1, 1));
    EXPECT_EQ(chinese.mid(204, 4), QByteArray::fromHex("209f0000"));
}

TEST(WireCodec, TextsAreGbkWithLengthBytesAndCutAtFiftyBytes)
{
    struct Case {
        const char *text;
        int lengthByte;
    };
    const Case cases[] = {
        {"特平|平特二肖", 13},
        {"", 0},
        {"01234567890123456789012345678901234567890123456789xyz", 50},
        // 26 Chinese characters are 52 bytes: the cut keeps 25 whole characters
        {"鼠牛虎兔龙蛇马羊猴鸡狗猪鼠牛虎兔龙蛇马羊猴鸡狗猪鼠牛", 50},
        {"a鼠牛虎兔龙蛇马羊猴鸡狗猪鼠牛虎兔龙蛇马羊猴鸡狗猪鼠牛", 49},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QByteArray r = encodeNetOrder(QString(), order(text, {}, {}, 0, 0));
        // Example: 53 ASCII bytes keep 50. With a leading "a", 1 + 25 × 2 = 51 exceeds 50, so only
        // 24 Chinese characters fit, giving 49 bytes. Cuts never split a character.
        EXPECT_EQ(static_cast<unsigned char>(r[102]), c.lengthByte) << c.text;
        NetOrder back;
        ASSERT_TRUE(decodeNetOrder(r.constData(), r.size(), &back));
        // The decoded text is always a prefix of the input and equals what netFieldText reports
        // for it.
        EXPECT_TRUE(text.startsWith(back.XzType)) << c.text;
        EXPECT_EQ(back.XzType, netFieldText(text));
    }
}

TEST(WireCodec, DecodingGivesTheOrderBack)
{
    // The item mixes quotes, a comma and a lone high surrogate. A negative stake and a large total
    // must also survive the round trip unchanged.
    const TXzRec o = order(QStringLiteral("包特"), QStringLiteral("二肖"),
                           QStringLiteral("鼠,\"牛,虎\"") + QChar(0xD83D), -12.5, 1e9 + 0.1);
    const QByteArray r = encodeNetOrder(QStringLiteral("张三"), o);
    NetOrder back;
    ASSERT_TRUE(decodeNetOrder(r.constData(), r.size(), &back));
    EXPECT_EQ(back.userName, QStringLiteral("张三"));
    EXPECT_EQ(back.XzGuid, o.XzGuid);
    EXPECT_EQ(back.XzType, o.XzType);
    EXPECT_EQ(back.XzMethod, o.XzMethod);
    EXPECT_EQ(back.XzItem, o.XzItem);
    EXPECT_EQ(back.XzJe, -12.5);
    EXPECT_EQ(back.XzZe, 1e9 + 0.1);
    // A buffer one byte shorter than the record is refused.
    EXPECT_FALSE(decodeNetOrder(r.constData(), r.size() - 1, &back));
}

TEST(WireCodec, ItemOfAtMost513Units)
{
    // The item area runs from 204 to 1232, which is 1028 bytes or 514 units: at most 513
    // characters plus the terminating unit.
    EXPECT_TRUE(netItemFits(QString(513, QLatin1Char('1'))));
    EXPECT_FALSE(netItemFits(QString(514, QLatin1Char('1'))));
    const QByteArray r = encodeNetOrder(QString(), order({}, {}, QString(513, QLatin1Char('1')), 0, 0));
    EXPECT_EQ(r.mid(1230, 2), QByteArray(2, '\0')) << "the terminating unit stays inside the area";
    NetOrder back;
    ASSERT_TRUE(decodeNetOrder(r.constData(), r.size(), &back));
    EXPECT_EQ(back.XzItem.size(), 513);
}

TEST(WireCodec, HostileRecordsDecodeWithinBounds)
{
    // Even with every length byte at 255 and no terminator, decoding succeeds but must clamp each
    // field to its own area.
    QByteArray r(1248, static_cast<char>(0xFF)); // length bytes 255, no terminating unit
    NetOrder back;
    ASSERT_TRUE(decodeNetOrder(r.constData(), r.size(), &back));
    EXPECT_LE(back.XzItem.size(), 513);
    EXPECT_LE(back.userName.size(), 50);
}

TEST(WireCodec, RefreshNotice)
{
    const QString id = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(encodeRefresh(id), id.toUtf8() + ",REFRESH");
    EXPECT_EQ(refreshSender(encodeRefresh(id)), id);
    // These cases are all refused: an empty id, a lower-case or extended suffix, a missing comma
    // and a wrong separator.
    const char *notNotices[] = {"", "REFRESH", ",REFRESH", "abc,refresh", "abc", "abc,REFRESHX", "abc;REFRESH"};
    for (const char *d : notNotices)
        EXPECT_TRUE(refreshSender(QByteArray(d)).isEmpty()) << d;
}
