#!/usr/bin/env python3
"""Prints the cells of a spreadsheet file's first sheet as JSON, as openpyxl
reads them: one list per row of [type, value, number format], type being
"number", "date", "text" or "empty". Dates as YYYY-MM-DD."""
import datetime
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
rows = []
for row in sheet.iter_rows():
    cells = []
    for cell in row:
        v = cell.value
        if v is None:
            cells.append(["empty", None, cell.number_format])
        elif isinstance(v, bool):
            cells.append(["text", str(v), cell.number_format])
        elif isinstance(v, (int, float)):
            cells.append(["number", v, cell.number_format])
        elif isinstance(v, (datetime.datetime, datetime.date)):
            cells.append(["date", v.strftime("%Y-%m-%d"), cell.number_format])
        else:
            cells.append(["text", str(v), cell.number_format])
    rows.append(cells)
json.dump({"sheet": sheet.title, "rows": rows}, sys.stdout)
