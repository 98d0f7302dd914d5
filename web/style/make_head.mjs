// Writes the C++ source of the page head's one style element: the eight embedded font faces, the
// family variables, then the compiled utility sheet.
// node make_head.mjs <out.cpp> <sheet.css> <node_modules>
import { readFileSync, writeFileSync, existsSync } from "node:fs";
import { join } from "node:path";

const [out, sheetPath, modules] = process.argv.slice(2);

const faces = [
  ["Barlow", "400", "@fontsource/barlow/files/barlow-latin-400-normal.woff2"],
  ["Barlow", "500", "@fontsource/barlow/files/barlow-latin-500-normal.woff2"],
  ["Barlow", "600", "@fontsource/barlow/files/barlow-latin-600-normal.woff2"],
  ["Barlow", "700", "@fontsource/barlow/files/barlow-latin-700-normal.woff2"],
  ["Barlow", "800", "@fontsource/barlow/files/barlow-latin-800-normal.woff2"],
  ["Barlow Condensed", "600", "@fontsource/barlow-condensed/files/barlow-condensed-latin-600-normal.woff2"],
  ["Barlow Condensed", "700", "@fontsource/barlow-condensed/files/barlow-condensed-latin-700-normal.woff2"],
  ["Caveat", "400 700", "@fontsource-variable/caveat/files/caveat-latin-wght-normal.woff2"],
];

let css = "";
for (const [family, weight, file] of faces) {
  const data = readFileSync(join(modules, file)).toString("base64");
  css += `@font-face{font-family:"${family}";font-style:normal;font-display:block;font-weight:${weight};` +
         `src:url(data:font/woff2;base64,${data}) format("woff2")}\n`;
}
css += ':root{--font-geist-sans:"Barlow";--font-barlow-condensed:"Barlow Condensed";--font-caveat:"Caveat"}\n';
css += readFileSync(sheetPath, "utf8");

// A C++ literal in chunks: printable ASCII as it is, everything else as octal escapes.
const bytes = Buffer.from(css, "utf8");
let body = "";
let line = "";
for (const b of bytes) {
  let c;
  if (b === 0x5c) c = "\\\\";
  else if (b === 0x22) c = '\\"';
  else if (b >= 0x20 && b < 0x7f && b !== 0x3f) c = String.fromCharCode(b);
  else c = "\\" + b.toString(8).padStart(3, "0");
  line += c;
  if (line.length >= 4000) { body += `    "${line}"\n`; line = ""; }
}
body += `    "${line}"\n`;

const source = `#include "web/style/page_head.h"

namespace vorla {

namespace {
constexpr char kStyle[] =
${body};
}  // namespace

std::string_view page_head_style() { return {kStyle, sizeof kStyle - 1}; }

}  // namespace vorla
`;
if (!existsSync(out) || readFileSync(out, "utf8") !== source) writeFileSync(out, source);
