// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/payload.h"

#include "console/nextwords.h"
#include "engine/endsession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <array>
#include <optional>

namespace Payload {
namespace {

// The command words, as the broker's command topic and the document's "offered" have them.
constexpr std::array<std::pair<const char *, ::Command>, 6> CommandWords{{
    {"start", Command::Start},
    {"pause", Command::Pause},
    {"next", Command::Next},
    {"finish", Command::Finish},
    {"pickup", Command::PickUp},
    {"emergency", Command::Emergency},
}};

// The position in CommandWords is also the command's bit number in Offer::bits: Next is at index
// 2, so its bit has the value 4. Six entries fit the eight bits. A command without a word gives
// -1, which callers must test before shifting.
int bitOf(::Command command)
{
    for (std::size_t i = 0; i < CommandWords.size(); ++i) {
        if (CommandWords[i].second == command)
            return int(i);
    }
    return -1;
}

// Numbers in a document are whole and stay within a double's exact range.
constexpr qint64 MaxWhole = qint64(1) << 53;

// The text must equal the name of one of the listed choices, case included. The arrays passed in
// therefore decide which values a document may carry, even if the enum has others.
template<typename T, std::size_t N>
std::optional<T> named(const QJsonValue &value, const std::array<T, N> &choices)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    for (T choice : choices) {
        if (text == QLatin1String(::nameOf(choice)))
            return choice;
    }
    return std::nullopt;
}

// The range is tested before the cast, because converting a double that qint64 can't hold is
// undefined. Written as a negated "inside" test, it would refuse NaN as well. The last comparison
// refuses fractions: 2.5 casts to 2, which isn't equal to 2.5.
std::optional<qint64> whole(const QJsonValue &value, qint64 low, qint64 high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!(d >= double(low) && d <= double(high)) || d != double(qint64(d)))
        return std::nullopt;
    return qint64(d);
}

bool isPair(const QJsonValue &value)
{
    return value == QLatin1String("AB") || value == QLatin1String("CD");
}

// Three characters as ShowNumber writes them: blanks, an optional minus, digits.
bool isNumberText(const QJsonValue &value)
{
    // toString() gives an empty text for anything but a string, so the length test is meaningful
    // for every kind of value.
    const QString text = value.toString();
    if (!value.isString() || text.size() != 3)
        return false;
    qsizetype at = 0;
    while (at < 3 && text[at] == u' ')
        ++at;
    if (at < 3 && text[at] == u'-')
        ++at;
    // Blanks and a minus alone are no number: "   " and "  -" both end here. " -5" goes on with
    // its digit, while "1 2" fails in the loop below because a blank may not follow a digit.
    if (at == 3)
        return false;
    for (; at < 3; ++at) {
        if (text[at] < u'0' || text[at] > u'9')
            return false;
    }
    return true;
}

// A JSON object of any version, but only in the exact form encode() writes.
std::optional<QJsonObject> compactObject(QByteArrayView payload)
{
    // The length is tested before the copy and the parse, so an oversized payload costs neither.
    if (payload.size() > MaxDocument)
        return std::nullopt;
    const QByteArray bytes = payload.toByteArray();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Writing the parsed object again and comparing the bytes leaves one accepted spelling per
    // document. QJsonObject keeps its names sorted and unique, so extra blanks, another order of
    // names or a repeated name all show up as a difference: {"v": 4} comes back as {"v":4} and is
    // refused.
    if (error.error != QJsonParseError::NoError || !doc.isObject()
        || doc.toJson(QJsonDocument::Compact) != bytes)
        return std::nullopt;
    return doc.object();
}

// A compact object of this program's version.
std::optional<QJsonObject> canonicalObject(QByteArrayView payload)
{
    std::optional<QJsonObject> object = compactObject(payload);
    // A missing "v" reads as an undefined value, which differs from Version and is refused like a
    // wrong one.
    if (!object || object->value(QLatin1String("v")) != Version)
        return std::nullopt;
    return object;
}

// The version of a compact object whose "v" is a whole number other than ours.
std::optional<qint64> otherVersion(QByteArrayView payload)
{
    const std::optional<QJsonObject> object = compactObject(payload);
    if (!object)
        return std::nullopt;
    // Only the version is looked at here; the other members of such a document may have any form.
    const std::optional<qint64> version = whole(object->value(QLatin1String("v")), 0, MaxWhole);
    if (!version || *version == Version)
        return std::nullopt;
    return version;
}

// These tables list what named() accepts for each field. A value left out of its table can still
// be written by encode(), but the whole document is then refused on reading.
constexpr std::array Lights{Red, Yellow, Green};
constexpr std::array Runs{VisibleScoreboard::Run::Idle, VisibleScoreboard::Run::Running,
                          VisibleScoreboard::Run::Paused};
constexpr std::array Modes{VisibleScoreboard::Mode::EndsAB, VisibleScoreboard::Mode::EndsCD,
                           VisibleScoreboard::Mode::Single, VisibleScoreboard::Mode::Warmup};
constexpr std::array Stages{VisibleScoreboard::Stage::Preparation,
                            VisibleScoreboard::Stage::Shooting, VisibleScoreboard::Stage::EndOver};
constexpr std::array Sides{VisibleScoreboard::Match::Side::None, VisibleScoreboard::Match::Side::Left,
                           VisibleScoreboard::Match::Side::Right};
constexpr std::array Signals{SoundSignal::BeepOnce, SoundSignal::BeepTwice, SoundSignal::PickUp,
                             SoundSignal::Pause, SoundSignal::Emergency};

// The session's corner and the clock: {"clock","end","of","over","practice"}.
QJsonObject encodeSession(const VisibleScoreboard &shown)
{
    return QJsonObject{
        {QLatin1String("end"), shown.endCount.number},
        {QLatin1String("of"), shown.endCount.of},
        {QLatin1String("practice"), shown.endCount.practice},
        {QLatin1String("over"), shown.endCount.over},
        {QLatin1String("clock"), shown.clock},
    };
}

// The clock as shown: empty, or hours and minutes of a time of day.
bool isClockText(const QJsonValue &value)
{
    // A value that isn't a string also gives an empty text, so isString() has to be tested as
    // well, or null would pass as a hidden clock.
    const QString text = value.toString();
    return value.isString()
           && (text.isEmpty() || (text.size() == 5 && QTime::fromString(text, QStringLiteral("HH:mm")).isValid()));
}

// Five required members and a size of exactly five leave no room for an unknown one. The two end
// figures are each held to MostEnds but not compared with each other. Nothing is written to
// `shown` until every member has passed.
bool readSession(const QJsonValue &value, VisibleScoreboard &shown)
{
    const QJsonObject o = value.toObject();
    if (!value.isObject() || o.size() != 5)
        return false;
    const auto number = whole(o[QLatin1String("end")], 0, MostEnds);
    const auto of = whole(o[QLatin1String("of")], 0, MostEnds);
    if (!number || !of || !o[QLatin1String("practice")].isBool() || !o[QLatin1String("over")].isBool()
        || !isClockText(o[QLatin1String("clock")]))
        return false;
    shown.endCount = {qint16(*number), qint16(*of), o[QLatin1String("practice")].toBool(),
                      o[QLatin1String("over")].toBool()};
    shown.clock = o[QLatin1String("clock")].toString();
    return true;
}

using Match = VisibleScoreboard::Match;

QJsonObject encodeClock(const Match::Clock &clock)
{
    return QJsonObject{
        {QLatin1String("name"), clock.name},
        {QLatin1String("seconds"), clock.seconds},
        {QLatin1String("shot"), clock.shot},
        {QLatin1String("lost"), clock.lost},
    };
}

// A match's two clocks, or null when no match runs.
QJsonValue encodeMatch(const Match &match)
{
    // An explicit null keeps the "match" member in place, so a document has the same number of
    // members with or without a match.
    if (!match.on)
        return QJsonValue::Null;
    return QJsonObject{
        {QLatin1String("left"), encodeClock(match.left)},
        {QLatin1String("right"), encodeClock(match.right)},
        {QLatin1String("turn"), QLatin1String(::nameOf(match.turn))},
        {QLatin1String("first"), QLatin1String(::nameOf(match.first))},
        {QLatin1String("walkUp"), match.walkUp},
        {QLatin1String("end"), match.end},
        {QLatin1String("of"), match.ends},
        {QLatin1String("arrows"), match.arrows},
    };
}

// Figures the three-figure clock can show; no more arrows than an end has.
std::optional<Match::Clock> readClock(const QJsonValue &value, qint64 arrows)
{
    const QJsonObject o = value.toObject();
    if (!value.isObject() || o.size() != 4)
        return std::nullopt;
    const QJsonValue name = o[QLatin1String("name")];
    const auto seconds = whole(o[QLatin1String("seconds")], 0, 999);
    const auto shot = whole(o[QLatin1String("shot")], 0, arrows);
    const auto lost = whole(o[QLatin1String("lost")], 0, arrows);
    // Each count may be within the limit while their sum is not: with 3 arrows, 2 shot and 1 lost
    // pass, but 2 shot and 2 lost are refused.
    if (!name.isString() || !Match::isName(name.toString()) || !seconds || !shot || !lost
        || *shot + *lost > arrows)
        return std::nullopt;
    return Match::Clock{name.toString(), qint16(*seconds), qint16(*shot), qint16(*lost)};
}

bool readMatch(const QJsonValue &value, VisibleScoreboard &shown)
{
    // Only an explicit null means "no match". A missing member is undefined rather than null, and
    // fails the object test below.
    if (value.isNull()) {
        shown.match = {};
        return true;
    }
    const QJsonObject o = value.toObject();
    if (!value.isObject() || o.size() != 8 || !o[QLatin1String("walkUp")].isBool())
        return false;
    const auto ends = whole(o[QLatin1String("of")], 1, 99);
    const auto arrows = whole(o[QLatin1String("arrows")], 1, 24);
    // The end's upper limit is the "of" just read. If that was invalid the limit falls to 0, which
    // does no harm, since the missing value refuses the match below.
    const auto end = whole(o[QLatin1String("end")], 0, ends.value_or(0));
    const auto turn = named(o[QLatin1String("turn")], Sides);
    const auto first = named(o[QLatin1String("first")], Sides);
    if (!ends || !arrows || !end || !turn || !first)
        return false;
    // The clocks come after the check above because their limits use *arrows, which must hold a
    // value by then.
    const auto left = readClock(o[QLatin1String("left")], *arrows);
    const auto right = readClock(o[QLatin1String("right")], *arrows);
    if (!left || !right)
        return false;
    shown.match = {true, *left, *right, *turn, *first, o[QLatin1String("walkUp")].toBool(),
                   qint16(*end), qint16(*ends), qint16(*arrows)};
    return true;
}

// The words follow the order of CommandWords, not the order in which commands were added, so equal
// offers give equal bytes.
QJsonArray encodeOffer(Offer offered)
{
    QJsonArray words;
    for (const auto &[word, command] : CommandWords) {
        if (offered.has(command))
            words.append(QLatin1String(word));
    }
    return words;
}

// The offered commands in the order encodeOffer writes them, each once.
std::optional<Offer> readOffer(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    Offer offered;
    // `next` only moves forward through CommandWords. For ["start","next"] it matches index 0,
    // skips "pause" and matches index 2. For ["next","start"] it stands at 3 after the first word
    // and finds no "start" beyond it, so the offer is refused; a repeated or unknown word ends the
    // same way. An empty array is a valid, empty offer.
    std::size_t next = 0;
    for (const QJsonValue &item : value.toArray()) {
        while (next < CommandWords.size() && item != QLatin1String(CommandWords[next].first))
            ++next;
        if (next == CommandWords.size())
            return std::nullopt;
        offered.add(CommandWords[next++].second);
    }
    return offered;
}

Received parseScoreboard(QByteArrayView payload, Offer *offered)
{
    const std::optional<QJsonObject> doc = canonicalObject(payload);
    if (!doc) {
        // A well-formed document of another version is reported as such, so the caller can tell it
        // from a broken one, which gives the empty result below.
        if (const std::optional<qint64> version = otherVersion(payload))
            return OtherVersion{*version};
        return {};
    }
    // encode() writes 16 members including "v". With the count fixed and each name checked below,
    // an additional member can't slip through.
    if (doc->size() != 16)
        return {};
    const QJsonObject &o = *doc;
    const auto colour = named(o[QLatin1String("colour")], Lights);
    const auto lamp = named(o[QLatin1String("lamp")], Lights);
    const auto run = named(o[QLatin1String("run")], Runs);
    const auto mode = named(o[QLatin1String("mode")], Modes);
    const auto next = named(o[QLatin1String("next")], Stages);
    const auto phase = whole(o[QLatin1String("phase")], 0, 5);
    if (!colour || !lamp || !run || !mode || !next || !phase || !o[QLatin1String("banner")].isBool()
        || !isNumberText(o[QLatin1String("number")]) || !isPair(o[QLatin1String("letters")])
        || !isPair(o[QLatin1String("nextLetters")]) || !o[QLatin1String("emergency")].isBool())
        return {};
    VisibleScoreboard shown;
    shown.number = o[QLatin1String("number")].toString();
    shown.numberColor = *colour;
    shown.lamp = *lamp;
    shown.letters = o[QLatin1String("letters")].toString();
    shown.centreBanner = o[QLatin1String("banner")].toBool();
    shown.phase = qint16(*phase);
    shown.run = *run;
    shown.mode = *mode;
    shown.next = *next;
    shown.nextLetters = o[QLatin1String("nextLetters")].toString();
    shown.emergency = o[QLatin1String("emergency")].toBool();
    const std::optional<Offer> offer = readOffer(o[QLatin1String("offered")]);
    // The order matters: readSession() and readMatch() fill in `shown`, and only then is
    // nextInWords() asked for the words of the complete scoreboard. The document's words must
    // equal them, so they can't contradict the fields they describe.
    if (!offer || !readSession(o[QLatin1String("session")], shown) || !readMatch(o[QLatin1String("match")], shown)
        || o[QLatin1String("words")] != nextInWords(shown))
        return {};
    // Written only once the whole document is accepted; on a refusal the caller's offer stays as
    // it was.
    if (offered)
        *offered = *offer;
    return shown;
}

// The three members are "v", "pattern" and "t".
Received parseSound(QByteArrayView payload)
{
    const std::optional<QJsonObject> doc = canonicalObject(payload);
    if (!doc || doc->size() != 3)
        return {};
    const auto signal = named((*doc)[QLatin1String("pattern")], Signals);
    const auto at = whole((*doc)[QLatin1String("t")], 0, MaxWhole);
    if (!signal || !at)
        return {};
    return Sound{*signal, *at};
}

// Status is a bare word and not JSON. It is compared byte for byte, so neither another case nor a
// trailing line break is accepted.
Received parseStatus(QByteArrayView payload)
{
    if (payload == QByteArrayView("online"))
        return Status{true};
    if (payload == QByteArrayView("offline"))
        return Status{false};
    return {};
}

// A fixed list of ASCII blanks doesn't depend on the locale, and takes any char value, including
// negative ones.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Commands are read more loosely than documents: surrounding blanks and letter case don't matter,
// so " Pause\n" means Pause. The length limit applies before trimming, so a valid word padded
// beyond MaxCommand is still refused.
Received parseCommand(QByteArrayView payload)
{
    if (payload.size() > MaxCommand)
        return {};
    while (!payload.isEmpty() && isBlank(payload.front()))
        payload = payload.sliced(1);
    while (!payload.isEmpty() && isBlank(payload.back()))
        payload.chop(1);
    for (const auto &[word, command] : CommandWords) {
        // Comparing the lengths first keeps "star" or "starting" from matching "start", and keeps
        // the comparison within the view, which need not end in a zero byte.
        if (payload.size() == qsizetype(qstrlen(word)) && qstrnicmp(payload.data(), word, payload.size()) == 0)
            return command;
    }
    return {};
}

} // namespace

// A command without a word is ignored, as no document could name it.
void Offer::add(::Command command)
{
    if (const int bit = bitOf(command); bit >= 0)
        bits |= quint8(1U << bit);
}

bool Offer::has(::Command command) const
{
    const int bit = bitOf(command);
    return bit >= 0 && (bits & (1U << bit)) != 0;
}

// For callers that have no use for the offered commands; the null pointer makes parseScoreboard()
// drop them after checking them.
Received parse(Topic topic, QByteArrayView payload)
{
    return parse(topic, payload, nullptr);
}

Received parse(Topic topic, QByteArrayView payload, Offer *offered)
{
    switch (topic) {
    case Topic::Scoreboard: return parseScoreboard(payload, offered);
    case Topic::Sound: return parseSound(payload);
    case Topic::Status: return parseStatus(payload);
    case Topic::Command: return parseCommand(payload);
    }
    return {};
}

// Must stay in step with parseScoreboard(): a member added or removed here changes the count it
// expects. The order of the entries is free, because QJsonObject sorts them by name.
QByteArray encode(const VisibleScoreboard &shown, Offer offered)
{
    const QJsonObject o{
        {QLatin1String("v"), Version},
        {QLatin1String("number"), shown.number},
        {QLatin1String("colour"), QLatin1String(::nameOf(shown.numberColor))},
        {QLatin1String("lamp"), QLatin1String(::nameOf(shown.lamp))},
        {QLatin1String("letters"), shown.letters},
        {QLatin1String("banner"), shown.centreBanner},
        {QLatin1String("phase"), shown.phase},
        {QLatin1String("run"), QLatin1String(::nameOf(shown.run))},
        {QLatin1String("mode"), QLatin1String(::nameOf(shown.mode))},
        {QLatin1String("next"), QLatin1String(::nameOf(shown.next))},
        {QLatin1String("nextLetters"), shown.nextLetters},
        {QLatin1String("emergency"), shown.emergency},
        {QLatin1String("session"), encodeSession(shown)},
        {QLatin1String("offered"), encodeOffer(offered)},
        {QLatin1String("words"), nextInWords(shown)},
        {QLatin1String("match"), encodeMatch(shown.match)},
    };
    // The compact form is required, since compactObject() compares a payload with exactly this
    // output.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray encode(const Sound &sound)
{
    const QJsonObject o{
        {QLatin1String("v"), Version},
        {QLatin1String("pattern"), QLatin1String(::nameOf(sound.signal))},
        {QLatin1String("t"), sound.leaderMs},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray encode(Status status)
{
    return status.online ? QByteArrayLiteral("online") : QByteArrayLiteral("offline");
}

// The result points to a string literal, so nobody has to free it. A value outside the enum gives
// an empty name.
const char *nameOf(Topic topic)
{
    switch (topic) {
    case Topic::Scoreboard: return "scoreboard";
    case Topic::Sound: return "sound";
    case Topic::Status: return "status";
    case Topic::Command: return "command";
    }
    return "";
}

} // namespace Payload
