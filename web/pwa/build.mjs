// The installable page's files in the browser build's folder (build-web/dist), written after
// everything else there:
//
//   node web/pwa/build.mjs DIST [--colours FILE]
//
// --colours: the theme colours icon_painter wrote ({"theme_color", "background_color"}); with it
// the manifest is written from manifest.webmanifest here. Then, always: safe_area.js is copied,
// and the build's content hash (SHA-256 over the name and bytes of every other file of DIST and
// over the two templates) goes into DIST/sw.js, the service worker that precaches those files, and
// DIST/pwa.js, the page's side of it. Run again over a changed DIST, it gives a new hash.
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

function fail(message) {
  console.error(`pwa build: ${message}`);
  process.exit(1);
}

const args = process.argv.slice(2);
let dist = null, colours = null;
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--colours') {
    colours = args[++i];
    if (!colours) fail('--colours needs a file');
  } else if (!dist) {
    dist = args[i];
  } else {
    fail(`unexpected argument '${args[i]}' (usage: node web/pwa/build.mjs DIST [--colours FILE])`);
  }
}
if (!dist) fail('usage: node web/pwa/build.mjs DIST [--colours FILE]');
if (!existsSync(join(dist, 'index.html'))) fail(`${dist} holds no build of the page (no index.html)`);

const hex = /^#[0-9a-fA-F]{6}$/;
if (colours) {
  let theme;
  try {
    theme = JSON.parse(readFileSync(colours, 'utf8'));
  } catch (error) {
    fail(`${colours}: ${error.message}`);
  }
  for (const key of ['theme_color', 'background_color']) {
    if (!hex.test(theme[key] || '')) fail(`${colours}: '${key}' should be a colour like #a1b2c3, not ${JSON.stringify(theme[key])}`);
  }
  const manifest = readFileSync(join(here, 'manifest.webmanifest'), 'utf8')
    .replace('@THEME_COLOR@', theme.theme_color)
    .replace('@BACKGROUND_COLOR@', theme.background_color);
  writeFileSync(join(dist, 'manifest.webmanifest'), manifest);
}
copyFileSync(join(here, 'safe_area.js'), join(dist, 'safe_area.js'));

// Every file of the build but the two stamped with its hash; the worker itself is not cached (the
// browser fetches it to look for a new build), pwa.js is.
function walk(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? walk(path) : [relative(dist, path).split(sep).join('/')];
  });
}
const stamped = ['sw.js', 'pwa.js'];
const files = walk(dist).filter((name) => !stamped.includes(name)).sort();
const templates = stamped.map((name) => readFileSync(join(here, name), 'utf8'));
const digest = createHash('sha256');
for (const name of files) {
  digest.update(`${name}\0${createHash('sha256').update(readFileSync(join(dist, name))).digest('hex')}\n`);
}
for (const text of templates) digest.update(text);
const build = digest.digest('hex').slice(0, 16);

const precached = JSON.stringify([...files, 'pwa.js'].sort());
writeFileSync(join(dist, 'sw.js'), templates[0].replace("'@BUILD@'", `'${build}'`).replace("['@FILES@']", precached));
writeFileSync(join(dist, 'pwa.js'), templates[1].replace("'@BUILD@'", `'${build}'`));
console.log(`pwa build: ${build} (${files.length + 1} files precached)`);
