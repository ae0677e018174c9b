// Plot files: HP-GL read into the drawing (LP) and the drawing written as a plot (PL).
#pragma once
#include <string>
#include <vector>

#include "formats/plotfile.h"
#include "ui/commands.h"

namespace files {

// The name the chooser gave, completed as LP completes it: a bare name takes the wildcard's
// directory, a typed one ".PLT"; upper-cased.
std::string plotFileName(const std::string& chosen, bool typed, const std::string& wildcard);

// Replaces the drawing by the plot file's lines and labels.  The file is read as the DOS program
// read it (one instruction per line, other layouts through the work file "workplt.plt"); when that
// reading and the full HP-GL reader disagree, the file holds what the old reader could not read
// (several coordinate pairs to an instruction, relative moves, labels ended by ETX, ...) and the
// full reader's drawing is taken.  Returns false when the file does not exist (reported, the
// drawing untouched).  The caller fits the view.
bool loadPlotFile(const std::string& chosen, const std::string& code, bool typed, const std::string& wildcard);

// An empty reading as the drawing's tables and text settings start one.
formats::plotfile::Plot plotStart();
// The reading into the tables (emptied first by the caller): its lines on the current layer, the
// circles the circle table takes, the labels placed by placeText with `code` ("LP": nothing drawn),
// then the lines turned as the drawing keeps them.  No screen, keys or messages: LP and the convert
// tool both store through it.
void storePlot(const formats::plotfile::Plot& plot, const std::string& code);

// LP: the chooser, the load and the zoom-all fit.
void loadPlot(const std::string& code);
// PL: the drawing as an HP-GL file, or the drawing area as a PDF or SVG page at a given scale.
void plot(const std::string& code);

// The rows of these commands in the command table.
std::vector<commands::Command> plotRows();

}  // namespace files
