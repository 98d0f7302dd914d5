"""A second reading of the lesson screen's texts, written from the description of the screen
alone: the attempt line's date and note, the chapter track's best score, the recap's note and
time, and the answer check that takes a French decimal comma for the generators' point.

Numbers from the notebook are read as the screen reads them: a total of 0 or less is an attempt
made by hand; otherwise the errors count between 0 and the total."""

import math
import re
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

MONTHS = ["janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.", "déc."]
I64_MAX = 2 ** 63 - 1
I64_MIN = -2 ** 63

RFC3339 = re.compile(r"(\d{4})-(\d\d)-(\d\d)[Tt ](\d\d):(\d\d):(\d\d)(\.\d+)?([Zz]|[+-]\d\d:\d\d)")


def date_text(at, zone):
    m = RFC3339.fullmatch(at)
    if not m or not at.isascii():
        return at
    y, mo, d, h, mi, s = (int(m[i]) for i in range(1, 7))
    if not (1 <= mo <= 12) or h > 23 or mi > 59 or s > 60:
        return at
    try:
        day = datetime(y, mo, d, tzinfo=timezone.utc)
    except ValueError:
        return at
    offset = 0
    if m[8] not in ("Z", "z"):
        oh, om = int(m[8][1:3]), int(m[8][4:6])
        if oh > 23 or om > 59:
            return at
        offset = (oh * 3600 + om * 60) * (-1 if m[8][0] == "-" else 1)
    instant = day + timedelta(seconds=h * 3600 + mi * 60 + s - offset)
    local = instant.astimezone(ZoneInfo(zone))
    return f"{local.day} {MONTHS[local.month - 1]}, {local.hour:02d}:{local.minute:02d}"


def half_away(x):
    f = math.floor(x)
    return f + 1 if x - f >= 0.5 else f


def clamp_i64(x):
    return max(I64_MIN, min(I64_MAX, x))


def note(errors, total):
    """(the note text of an attempt line, the chapter track's best score or None)."""
    if total <= 0:
        return "à la main", None
    e = min(max(errors, 0), total)
    ratio = float(total - e) / float(total)
    n = max(0, half_away(ratio * 20))
    best = math.floor(ratio * 100 + 0.5)
    return f"{n}/20", clamp_i64(best)


def recap(errors, total, seconds):
    n = 0 if total == 0 else max(0, half_away((float(total) - float(errors)) / float(total) * 20))
    if seconds < 60:
        time = f"{seconds} s"
    else:
        time = f"{seconds // 60} min {seconds % 60:02d} s"
    return n, time


def same_answer(given, expected):
    if given == expected:
        return True
    m = re.fullmatch(r"(-?[0-9]+)\.([0-9]+)", expected)
    return bool(m) and given == m[1] + "," + m[2]
