#!/usr/bin/python3
"""Writes the older-layout workbooks of the borehole plan tests (python3-xlwt).

plan.xls: three positions, X and Y in columns A and B, the number in C (a text, a number and a
text), then a row whose C is empty, and a row after it that the import must not reach.
plan-bad-number.xls: two good positions, then "7a" in C.

plan-upsets-reader.xls is no output of this script: the fuzz run made it from plan.xls. Its
string table makes the reading library read far past a buffer of its own.
"""
import os

import xlwt

here = os.path.dirname(os.path.abspath(__file__))


def write(name, rows):
    book = xlwt.Workbook()
    sheet = book.add_sheet("Plan")
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            if value is not None:
                sheet.write(r, c, value)
    # A second sheet that the import must not read.
    book.add_sheet("Other").write(0, 2, "99")
    book.save(os.path.join(here, name))


write("plan.xls", [
    (155000.5, 463000, "1"),
    (155012, 463010.25, 2),
    (155003, 463001, "3"),
    (155100, 463100, None),
    (155200, 463200, "5"),
])
write("plan-bad-number.xls", [
    (0, 0, "1"),
    (1.5, 2.5, "2"),
    (3, 1, "7a"),
    (4, 4, "8"),
])
