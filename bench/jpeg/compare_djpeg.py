#!/usr/bin/env python3
"""jpegdecode against djpeg end to end on the command line: 720x576 and 4096x4096 camera-like
pictures (ffmpeg's testsrc2 with noise, compressed by cjpeg), the MMX path against
`djpeg -dct fast -nosmooth` and --int against `djpeg -dct int -nosmooth` (the same chroma
replication as ours). Each round runs both, interleaved; the time is the processes' CPU time
(user + system, from wait4, so a busy machine counts less); medians of the rounds.

usage: compare_djpeg.py JPEGDECODE [WORKDIR]"""
import os
import statistics
import subprocess
import sys
import tempfile


def make_picture(workdir, width, height):
    ppm = os.path.join(workdir, f"camera-{width}x{height}.ppm")
    jpg = os.path.join(workdir, f"camera-{width}x{height}.jpg")
    if not os.path.exists(jpg):
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        f"testsrc2=size={width}x{height},noise=alls=8:allf=t+u", "-frames:v", "1", ppm],
                       check=True)
        with open(jpg, "wb") as out:
            subprocess.run(["cjpeg", "-quality", "75", ppm], stdout=out, check=True)
        os.remove(ppm)
    return jpg


def cpu_seconds(command, repeats):
    total = 0.0
    for _ in range(repeats):
        proc = subprocess.Popen(command, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        if status != 0:
            sys.exit(f"failed: {' '.join(command)}")
        total += usage.ru_utime + usage.ru_stime
    return total / repeats


def compare(ours, reference, rounds, repeats):
    ours_times, reference_times, ratios = [], [], []
    for _ in range(rounds):
        o = cpu_seconds(ours, repeats)
        r = cpu_seconds(reference, repeats)
        ours_times.append(o)
        reference_times.append(r)
        ratios.append(r / o if o > 0 else float("inf"))
    return statistics.median(ours_times), statistics.median(reference_times), statistics.median(ratios)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    jpegdecode = sys.argv[1]
    with tempfile.TemporaryDirectory() as scratch:
        workdir = sys.argv[2] if len(sys.argv) > 2 else scratch
        out = os.path.join(scratch, "out.ppm")
        for width, height, rounds, repeats in ((720, 576, 15, 10), (4096, 4096, 9, 1)):
            jpg = make_picture(workdir, width, height)
            for mode, ours_args, dct in (("fast", [], "fast"), ("--int", ["--int"], "int")):
                ours = [jpegdecode, jpg, out] + ours_args
                reference = ["djpeg", "-dct", dct, "-nosmooth", "-outfile", out, jpg]
                o, r, ratio = compare(ours, reference, rounds, repeats)
                print(f"jpegdecode {width}x{height} {mode}: ours {o * 1000:.2f} ms, "
                      f"djpeg -dct {dct} -nosmooth {r * 1000:.2f} ms, ratio djpeg/ours {ratio:.3f} (target > 1.0)")


if __name__ == "__main__":
    main()
