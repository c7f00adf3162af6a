// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finds what was heard in a recording of the sound server's output: the loud
// stretches, and in them the steady tones with their pitch and length.
// Also writes the small WAV files the tests play.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace toneanalysis {

constexpr int Rate = 48000;         // recordings are 16-bit mono at this rate
constexpr int WindowMs = 10;        // the analysis step
constexpr double LoudRms = 1000;    // about 30 dB under the test sounds
constexpr double SteadyPitch = 0.04; // a tone's windows stay within 4 % of its pitch
constexpr int MinToneWindows = 3;   // a tone lasts at least 30 ms

struct Stretch
{
    double startMs = 0;
    double lengthMs = 0;
    double hz = 0; // for tones: the mean pitch
    double endMs() const { return startMs + lengthMs; }
};

struct Window
{
    double rms = 0;
    double hz = 0; // 0 when the window holds less than one period
};

// Pitch from the zero crossings, placed between samples by interpolation.
inline Window measure(const qint16 *s, int n)
{
    Window w;
    double energy = 0;
    double first = -1;
    double last = -1;
    int crossings = 0;
    for (int i = 0; i < n; ++i) {
        energy += double(s[i]) * s[i];
        if (i > 0 && (s[i - 1] < 0) != (s[i] < 0)) {
            const double at = i - 1 + double(s[i - 1]) / (double(s[i - 1]) - s[i]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    w.rms = std::sqrt(energy / n);
    if (crossings >= 3)
        w.hz = (crossings - 1) / 2.0 / ((last - first) / Rate);
    return w;
}

class Recording
{
public:
    // Reads raw 16-bit little-endian mono samples; `actionMs` is where in
    // them the recorded action began.
    explicit Recording(const QByteArray &raw, double actionMs = 0)
        : m_actionMs(actionMs)
    {
        const int perWindow = Rate * WindowMs / 1000;
        QList<qint16> samples(raw.size() / 2);
        for (qsizetype i = 0; i < samples.size(); ++i)
            samples[i] = qFromLittleEndian<qint16>(raw.constData() + 2 * i);
        for (qsizetype at = 0; at + perWindow <= samples.size(); at += perWindow)
            m_windows.append(measure(samples.constData() + at, perWindow));
    }

    double lengthMs() const { return double(m_windows.size()) * WindowMs; }
    double actionMs() const { return m_actionMs; }

    double loudMs() const
    {
        double ms = 0;
        for (const Window &w : m_windows)
            ms += loud(w) ? WindowMs : 0;
        return ms;
    }

    // Loud stretches separated by at least `gapMs` of quiet.
    QList<Stretch> sounds(double gapMs = 30) const
    {
        QList<Stretch> found;
        double quietMs = gapMs;
        for (qsizetype i = 0; i < m_windows.size(); ++i) {
            if (!loud(m_windows[i])) {
                quietMs += WindowMs;
                continue;
            }
            const double at = double(i) * WindowMs;
            if (quietMs >= gapMs || found.isEmpty())
                found.append({at, 0, 0});
            found.last().lengthMs = at + WindowMs - found.last().startMs;
            quietMs = 0;
        }
        return found;
    }

    // Runs of loud windows at a steady pitch: the beeps, each part of a
    // two-tone, a tone cut short. A bell's changing pitch makes none.
    QList<Stretch> tones() const
    {
        QList<Stretch> found;
        int count = 0;
        double sum = 0;
        const auto close = [&](qsizetype end) {
            if (count >= MinToneWindows)
                found.append({double(end - count) * WindowMs, double(count) * WindowMs, sum / count});
            count = 0;
            sum = 0;
        };
        for (qsizetype i = 0; i < m_windows.size(); ++i) {
            const Window &w = m_windows[i];
            if (!loud(w) || w.hz <= 0) {
                close(i);
                continue;
            }
            if (count > 0 && std::abs(w.hz - sum / count) > SteadyPitch * sum / count)
                close(i);
            ++count;
            sum += w.hz;
        }
        close(m_windows.size());
        return found;
    }

private:
    static bool loud(const Window &w) { return w.rms >= LoudRms; }

    QList<Window> m_windows;
    double m_actionMs = 0;
};

// A mono PCM WAV file of a sine tone at half scale, with 5 ms fades.
inline QByteArray toneWav(double hz, int ms, int bits = 16, int rate = 44100)
{
    const int bytes = bits / 8;
    const int frames = rate * ms / 1000;
    const int fade = rate * 5 / 1000;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const double edge = std::min({1.0, double(i) / fade, double(frames - i) / fade});
        const double v = 0.5 * edge * std::sin(2 * std::numbers::pi * hz * i / rate);
        const qint32 sample = qint32(std::lround(v * ((1 << (bits - 1)) - 1)));
        for (int b = 0; b < bytes; ++b)
            data.append(char((sample >> (8 * b)) & 0xff));
    }
    const auto u32 = [](quint32 v) {
        QByteArray le(4, 0);
        qToLittleEndian(v, le.data());
        return le;
    };
    const auto u16 = [](quint16 v) {
        QByteArray le(2, 0);
        qToLittleEndian(v, le.data());
        return le;
    };
    return "RIFF" + u32(quint32(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1)
        + u32(quint32(rate)) + u32(quint32(rate * bytes)) + u16(quint16(bytes)) + u16(quint16(bits))
        + "data" + u32(quint32(data.size())) + data;
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace toneanalysis
