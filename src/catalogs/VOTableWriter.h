// VOTableWriter: a query result written as a VOTable 1.4 document with its
// rows in TABLEDATA.
//
// The columns and cells are those the result prints (for a TCS result,
// its sixteen TCS columns). Each column becomes a FIELD named after it, of
// datatype "long" when all its cells that are not empty are whole numbers
// within 64 bits, "double" when they are all numbers, else "char" with
// arraysize "*". The id column
// of the result's entry gets the UCD meta.id;meta.main; its right ascension
// and declination columns (when it has world coordinates) pos.eq.ra;meta.main
// and pos.eq.dec;meta.main, and the unit "deg" when they are numbers. Empty
// cells are empty TDs (nulls). Texts are escaped for XML; bytes that are
// not UTF-8 are read as Latin-1, control characters other than tab become
// '?'.
#pragma once

#include <iosfwd>

class QueryResult;

// True when file's name ends in ".xml" or ".vot" (any case).
bool isVOTableFileName(const char* file);

// Writes result as a VOTable to out. Returns 0, or 1 after reporting a
// result without columns ("no data to save").
int writeVOTable(const QueryResult& result, std::ostream& out);

// Replaces file with the VOTable of result (see FileReplacement.h). Returns
// 0, or 1 after reporting.
int saveVOTable(const QueryResult& result, const char* file);

// Saves result to file: as a VOTable when isVOTableFileName(file), else as
// a tab table (QueryResult::save). Returns 0, or 1 after reporting.
int saveResultFile(QueryResult& result, const char* file);

// Inserts the rows of result into the tab table file by their key in
// column col (TabTable::insert), or removes the file's rows with those keys
// (TabTable::remove). A VOTable file (isVOTableFileName) is only written
// whole: both are refused for it ("can't insert rows into <file>: a VOTable
// file is only written whole; save it without insert", "can't remove rows
// from <file>: a VOTable file is only written whole"). Return 0, or 1 after
// reporting.
int insertResultRows(QueryResult& result, const char* file, int col);
int removeResultRows(QueryResult& result, const char* file, int col);
