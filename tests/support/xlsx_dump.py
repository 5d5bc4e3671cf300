#!/usr/bin/env python3
"""Prints an .xlsx workbook as JSON, read by an independent reader (openpyxl),
for the tests of the spreadsheet writer.

Per sheet, in workbook order: its name, every non-empty cell as
{"type": "n"|"s"|"b", "value": ...} keyed by its A1 reference, the width of
every column that has one, keyed by its number from 0, and the merged ranges.
"""
import json
import sys

import openpyxl
from openpyxl.utils import column_index_from_string


def dump(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        cells = {}
        # From the first cell written, not from A1: a cell on the sheet's last
        # row must not cost a million empty ones.
        for row in sheet.iter_rows(min_row=sheet.min_row, min_col=sheet.min_column):
            for cell in row:
                if cell.value is None:
                    continue
                cells[cell.coordinate] = {"type": cell.data_type, "value": cell.value}
        widths = {}
        for key, dim in sheet.column_dimensions.items():
            if not dim.customWidth:
                continue
            first = dim.min or column_index_from_string(key)
            last = dim.max or first
            for column in range(first, last + 1):
                widths[str(column - 1)] = dim.width
        sheets.append({
            "name": sheet.title,
            "cells": cells,
            "widths": widths,
            "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        })
    return {"sheets": sheets}


if __name__ == "__main__":
    json.dump(dump(sys.argv[1]), sys.stdout, ensure_ascii=False, default=str)
