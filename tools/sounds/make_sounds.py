#!/usr/bin/env python3
"""Synthesizes the game's sound effects and its two looping tunes with sox, and encodes MP3 with lame.

usage: make_sounds.py OUT_DIR

Writes OUT_DIR/sounds/<name>.mp3 and .wav files. Every sound is made from notes and noise here, so
the same sources give the same sounds at every build.
"""
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

RATE = ["-r", "44100", "-c", "1", "-b", "16"]


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def chain(segments):
    """sox effect chains separated by ':' are written one after the other."""
    out = []
    for i, seg in enumerate(segments):
        if i:
            out.append(":")
        out.extend(seg)
    return out


def note(dur, wave, pitch, fade_out=0.04, vol=1.0):
    seg = ["synth", f"{dur:.4f}", wave, str(pitch)]
    seg += ["fade", "0.005", f"{dur:.4f}", f"{min(fade_out, dur / 2):.4f}"]
    if vol != 1.0:
        seg += ["vol", f"{vol:.3f}"]
    return seg


def rest(dur):
    return ["synth", f"{dur:.4f}", "sine", "0", "vol", "0"]


def render(path, segments, post=()):
    # Effects after a ':' chain would apply to its last segment only, so they run as a second pass.
    if not post:
        run(["sox", "-n", *RATE, path, *chain(segments)])
        return
    raw = path + ".raw.wav"
    run(["sox", "-n", *RATE, raw, *chain(segments)])
    run(["sox", raw, *RATE, path, *post])
    os.remove(raw)


def mix(out, inputs, post=()):
    run(["sox", "-m", *inputs, *RATE, out, *post])


# ---- effects ----

# Peak level in dB of each effect: taps and taps gone wrong are quieter than the moments of a game.
LOUDNESS = {"button_onclick": -5, "cant_move": -8, "moveto": -6, "lastsecond": -7, "game_over": -5}

def effects(tmp):
    s = {}
    s["button_onclick"] = [["synth", "0.07", "sine", "1400-700", "fade", "0", "0.07", "0.05", "vol", "0.8"]]
    # A soft "uh-oh", not a buzzer: a wrong pair is part of playing, not a punishment.
    s["cant_move"] = [note(0.12, "triangle", "E4", 0.05), note(0.22, "triangle", "C4", 0.14)]
    s["moveto"] = [["synth", "0.22", "pinknoise", "fade", "0.05", "0.22", "0.15", "highpass", "900",
                    "lowpass", "5000", "vol", "0.5"]]
    s["pair_animal"] = [note(0.09, "pluck", "E6", 0.05), note(0.24, "pluck", "B6", 0.2)]
    s["shuffle"] = [note(0.06, "pluck", p, 0.04, 0.8) for p in
                    ["C5", "E5", "G5", "C6", "E6", "G6", "C7"]] + [rest(0.08)]
    s["next_level"] = [note(0.11, "pluck", "C5"), note(0.11, "pluck", "E5"), note(0.11, "pluck", "G5"),
                       note(0.5, "pluck", "C6", 0.4)]
    s["victorious"] = [note(0.15, "pluck", "G4"), note(0.15, "pluck", "C5"), note(0.15, "pluck", "E5"),
                       note(0.3, "pluck", "G5", 0.1), note(0.15, "pluck", "E5"), note(0.9, "pluck", "C6", 0.7)]
    s["readygo"] = [note(0.14, "sine", "A5", 0.05, 0.7), rest(0.26), note(0.14, "sine", "A5", 0.05, 0.7),
                    rest(0.26), note(0.45, "sine", "A6", 0.3, 0.8)]
    s["lastsecond"] = [note(0.05, "square", "E6", 0.02, 0.3), rest(0.2), note(0.05, "square", "E6", 0.02, 0.3),
                       rest(0.1)]
    s["game_over"] = [note(0.3, "triangle", "G4", 0.08), note(0.3, "triangle", "F#4", 0.08),
                      note(0.3, "triangle", "F4", 0.08), note(0.9, "triangle", "E4", 0.6)]
    post = {"game_over": ["lowpass", "1800", "tremolo", "6", "30"],
            "cant_move": ["lowpass", "1500"],
            "next_level": ["reverb", "30"], "victorious": ["reverb", "40"], "pair_animal": ["reverb", "20"]}
    jobs = []
    for name, segs in s.items():
        jobs.append((name, segs, post.get(name, [])))
    return jobs


# ---- music ----

def voice(notes, beat, wave, vol, fade=0.06):
    """notes: list of (pitch or None, beats). Returns sox segments."""
    segs = []
    for pitch, beats in notes:
        d = beat * beats
        segs.append(rest(d) if pitch is None else note(d, wave, pitch, fade, vol))
    return segs


def tune(tmp, name, bpm, chords, melody, bass_pattern, pad_tremolo):
    """chords: one (root, fifth, triad) per bar; bass_pattern: ("R" root / "F" fifth, beats) per bar."""
    beat = 60.0 / bpm
    bass = [(root if kind == "R" else fifth, beats) for root, fifth, _ in chords for kind, beats in bass_pattern]
    files = []
    mel = os.path.join(tmp, f"{name}_mel.wav")
    render(mel, voice(melody, beat, "pluck", 0.9, 0.1))
    files.append(mel)
    bas = os.path.join(tmp, f"{name}_bass.wav")
    render(bas, voice(bass, beat, "triangle", 0.55, 0.08), ["lowpass", "700"])
    files.append(bas)
    for i in range(3):
        part = os.path.join(tmp, f"{name}_pad{i}.wav")
        render(part, voice([(triad[i], 4) for _, _, triad in chords], beat, "sine", 0.16, 0.3),
               ["tremolo", str(pad_tremolo), "20"])
        files.append(part)
    return files


def music_jobs(tmp):
    lobby_chords = [("C2", "G2", ["E4", "G4", "C5"]), ("G1", "D2", ["D4", "G4", "B4"]),
                    ("A1", "E2", ["E4", "A4", "C5"]), ("F1", "C2", ["F4", "A4", "C5"])] * 4
    lobby_melody = [("E5", 1), ("G5", 1), ("A5", 1), ("G5", 1),
                    ("D5", 1.5), ("E5", 0.5), ("D5", 2),
                    ("C5", 1), ("E5", 1), ("A5", 1), ("G5", 1),
                    ("F5", 1), ("E5", 1), ("C5", 2),
                    ("E5", 1), ("G5", 1), ("C6", 1.5), ("A5", 0.5),
                    ("G5", 1), ("B4", 1), ("D5", 2),
                    ("E5", 1), ("C5", 1), ("A4", 1), ("C5", 1),
                    ("D5", 1), ("F5", 1), ("C5", 2)]
    # second half: the same chords, a new line, so the loop does not repeat every few seconds
    lobby_melody += [("G5", 1), ("E5", 1), ("C5", 1), ("E5", 1),
                     ("D5", 1), ("G5", 1), ("B5", 2),
                     ("A5", 1), ("G5", 1), ("E5", 1), ("C5", 1),
                     ("F5", 1.5), ("A5", 0.5), ("F5", 2),
                     ("E5", 0.5), ("F5", 0.5), ("G5", 1), ("C6", 1), ("G5", 1),
                     ("B5", 1), ("A5", 1), ("G5", 1), ("D5", 1),
                     ("C5", 1), ("E5", 1), ("A5", 1), ("E5", 1),
                     ("F5", 1), ("E5", 1), ("C5", 2)]
    game_chords = [("F1", "C2", ["F4", "A4", "C5"]), ("C2", "G2", ["E4", "G4", "C5"]),
                   ("G1", "D2", ["D4", "G4", "B4"]), ("A1", "E2", ["E4", "A4", "C5"])] * 4
    game_melody = []
    riff_a = [("C5", 0.5), ("F5", 0.5), ("A5", 0.5), ("F5", 0.5), ("G5", 0.5), ("F5", 0.5), ("C5", 1)]
    riff_b = [("E5", 0.5), ("G5", 0.5), ("C6", 0.5), ("G5", 0.5), ("E5", 0.5), ("D5", 0.5), ("C5", 1)]
    riff_c = [("D5", 0.5), ("G5", 0.5), ("B5", 0.5), ("G5", 0.5), ("A5", 0.5), ("G5", 0.5), ("D5", 1)]
    riff_d = [("E5", 0.5), ("A5", 0.5), ("C6", 0.5), ("A5", 0.5), ("E5", 1), (None, 1)]
    riff_e = [("C6", 0.5), ("A5", 0.5), ("F5", 0.5), ("A5", 0.5), ("C6", 1), ("A5", 1)]
    riff_f = [("G5", 0.5), ("E5", 0.5), ("C5", 0.5), ("E5", 0.5), ("G5", 1), ("E5", 1)]
    riff_g = [("D5", 0.5), ("E5", 0.5), ("G5", 0.5), ("B5", 0.5), ("A5", 1), ("G5", 1)]
    riff_h = [("A5", 0.5), ("G5", 0.5), ("E5", 0.5), ("D5", 0.5), ("C5", 2)]
    riff_i = [("A5", 0.5), ("C6", 0.5), ("A5", 0.5), ("F5", 0.5), ("C5", 1), ("F5", 1)]
    riff_j = [("G5", 0.5), ("E5", 0.5), ("G5", 0.5), ("C6", 0.5), ("G5", 1), ("E5", 1)]
    riff_k = [("B5", 0.5), ("G5", 0.5), ("D5", 0.5), ("G5", 0.5), ("B5", 1), ("D6", 1)]
    riff_l = [("C6", 0.5), ("A5", 0.5), ("E5", 0.5), ("A5", 0.5), ("C6", 2)]
    riff_m = [("F5", 0.5), ("A5", 0.5), ("C6", 0.5), ("A5", 0.5), ("F5", 0.5), ("A5", 0.5), ("C6", 1)]
    riff_n = [("E5", 0.5), ("G5", 0.5), ("C6", 0.5), ("G5", 0.5), ("E5", 1), ("C5", 1)]
    riff_o = [("D5", 0.5), ("G5", 0.5), ("B5", 0.5), ("D6", 0.5), ("B5", 1), ("G5", 1)]
    riff_p = [("A5", 0.5), ("E5", 0.5), ("C5", 0.5), ("E5", 0.5), ("A5", 1), (None, 1)]
    for r in (riff_a, riff_b, riff_c, riff_d, riff_e, riff_f, riff_g, riff_h,
              riff_i, riff_j, riff_k, riff_l, riff_m, riff_n, riff_o, riff_p):
        game_melody += r
    return [("lobby_music", 92, lobby_chords, lobby_melody, [("R", 2), ("F", 2)], 3),
            ("game_music", 126, game_chords, game_melody, [("R", 1), ("F", 1), ("R", 1), ("F", 1)], 5)]


def encode_mp3(wav, mp3):
    run(["lame", "--quiet", "-m", "m", "-b", "96", "--noreplaygain", wav, mp3])


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = os.path.join(sys.argv[1], "sounds")
    os.makedirs(out, exist_ok=True)
    wav_names = {"game_over", "lastsecond"}
    with tempfile.TemporaryDirectory() as tmp:
        def make_effect(job):
            name, segs, post = job
            wav = os.path.join(tmp, name + ".wav")
            render(wav, segs, post + ["gain", "-n", str(LOUDNESS.get(name, -3))])
            if name in wav_names:
                shutil.copyfile(wav, os.path.join(out, name + ".wav"))
            else:
                encode_mp3(wav, os.path.join(out, name + ".mp3"))

        def make_tune(job):
            name, bpm, chords, melody, bass, swing = job
            beats = sum(b for _, b in melody)
            assert beats == 4 * len(chords), f"{name}: melody of {beats} beats over {len(chords)} bars"
            parts = tune(tmp, name, bpm, chords, melody, bass, swing)
            wav = os.path.join(tmp, name + ".wav")
            mix(wav, parts, ["reverb", "25", "gain", "-n", "-3"])
            # Reverb adds a tail; cut back to whole bars so the loop stays in time.
            beat = 60.0 / bpm
            run(["sox", wav, os.path.join(tmp, name + "_loop.wav"), "trim", "0", f"{beat * beats:.4f}"])
            encode_mp3(os.path.join(tmp, name + "_loop.wav"), os.path.join(out, name + ".mp3"))

        with ThreadPoolExecutor(max_workers=8) as pool:
            futures = [pool.submit(make_effect, j) for j in effects(tmp)]
            futures += [pool.submit(make_tune, j) for j in music_jobs(tmp)]
            for f in futures:
                f.result()
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except subprocess.CalledProcessError as e:
        print(f"make_sounds.py: {' '.join(e.cmd[:3])}...: {e.stderr.decode(errors='replace')}", file=sys.stderr)
        sys.exit(1)
