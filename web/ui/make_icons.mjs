// Writes the C++ table of the icon drawings: the child elements of each named icon, read from the
// pinned icon package's SVG files. The root attributes are common to all icons and live in the
// component, so a file whose root differs from them stops the build.
// node make_icons.mjs <out.cpp> <node_modules>
import { readFileSync, writeFileSync, existsSync } from "node:fs";
import { join } from "node:path";

const [out, modules] = process.argv.slice(2);

// The program's icon names, in lookup order, with the package's file of each.
const icons = [
  ["ArrowLeft", "arrow-left"],
  ["ArrowRight", "arrow-right"],
  ["Atom", "atom"],
  ["BookOpen", "book-open"],
  ["Brain", "brain"],
  ["Calculator", "calculator"],
  ["ChartLine", "chart-line"],
  ["Check", "check"],
  ["ChevronDown", "chevron-down"],
  ["Compass", "compass"],
  ["Cpu", "cpu"],
  ["Dna", "dna"],
  ["Earth", "earth"],
  ["FlaskConical", "flask-conical"],
  ["GraduationCap", "graduation-cap"],
  ["Home", "house"],
  ["Landmark", "landmark"],
  ["Languages", "languages"],
  ["Lock", "lock"],
  ["Palette", "palette"],
  ["RotateCcw", "rotate-ccw"],
  ["Scale", "scale"],
  ["Sparkles", "sparkles"],
  ["Speech", "speech"],
  ["Wrench", "wrench"],
  ["X", "x"],
];

const commonRoot = {
  viewBox: "0 0 24 24",
  fill: "none",
  stroke: "currentColor",
  "stroke-width": "2",
  "stroke-linecap": "round",
  "stroke-linejoin": "round",
};

function fail(file, why) {
  console.error(`make_icons: ${file}: ${why}`);
  process.exit(1);
}

function attributes(file, text) {
  const attrs = [];
  const re = /\s*([a-zA-Z][\w:-]*)="([^"<>&]*)"/y;
  let m;
  let end = 0;  // a failed sticky match resets lastIndex
  while ((m = re.exec(text)) !== null) {
    attrs.push([m[1], m[2]]);
    end = re.lastIndex;
  }
  if (text.slice(end).trim() !== "") fail(file, `unexpected attribute text ${JSON.stringify(text)}`);
  return attrs;
}

function drawing(file) {
  let svg = readFileSync(file, "utf8").replace(/<!--[\s\S]*?-->/g, "").trim();
  const root = /^<svg\b([^>]*)>([\s\S]*)<\/svg>$/.exec(svg);
  if (!root) fail(file, "not one svg element");
  const rootAttrs = Object.fromEntries(attributes(file, root[1]));
  for (const [name, value] of Object.entries(commonRoot)) {
    if (rootAttrs[name] !== value) fail(file, `root ${name} is ${rootAttrs[name]}, not ${value}`);
  }
  const elements = [];
  const re = /\s*<(path|circle|rect|line|polyline|polygon|ellipse)\b([^<>]*?)\s*\/>/y;
  let m;
  let end = 0;
  while ((m = re.exec(root[2])) !== null) {
    elements.push([m[1], attributes(file, m[2])]);
    end = re.lastIndex;
  }
  if (root[2].slice(end).trim() !== "") fail(file, "children other than plain shapes");
  if (elements.length === 0) fail(file, "no drawing");
  return elements;
}

const cpp = (s) => JSON.stringify(s);  // a JSON string of these texts is also a C++ literal
let tables = "";
let entries = "";
icons.forEach(([name, fileName], i) => {
  const file = join(modules, "lucide-static", "icons", `${fileName}.svg`);
  const elements = drawing(file);
  elements.forEach(([tag, attrs], j) => {
    tables += `constexpr IconAttr k${i}_${j}[] = {${attrs.map(([n, v]) => `{${cpp(n)}, ${cpp(v)}}`).join(", ")}};\n`;
  });
  tables += `constexpr IconElement k${i}[] = {${elements.map(([tag], j) => `{${cpp(tag)}, k${i}_${j}}`).join(", ")}};\n`;
  entries += `    {${cpp(name)}, k${i}},\n`;
});

const source = `#include "web/ui/icons.h"

namespace vorla {

namespace {
${tables}
constexpr IconDrawing kIcons[] = {
${entries}};
}  // namespace

std::span<const IconDrawing> icon_drawings() { return kIcons; }

}  // namespace vorla
`;
if (!existsSync(out) || readFileSync(out, "utf8") !== source) writeFileSync(out, source);
