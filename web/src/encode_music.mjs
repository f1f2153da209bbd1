// Build step of the browser build: the music, the one clip too long to send as WAV (16-bit PCM
// compresses to nine tenths), as Opus for the page (web/src/pre.js decodes it back into the same
// WAV before the game starts), with the WAV's format and length beside it so that the decoded
// clip loops exactly where the baked one does.
//
//   node web/src/encode_music.mjs <music.wav> <out.opus> <out.json> [opusenc]
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';

const [wavPath, opusPath, jsonPath, opusenc = 'opusenc'] = process.argv.slice(2);
if (!jsonPath) {
  console.error('usage: node encode_music.mjs <music.wav> <out.opus> <out.json> [opusenc]');
  process.exit(2);
}
const wav = readFileSync(wavPath);
if (wav.toString('ascii', 0, 4) !== 'RIFF' || wav.toString('ascii', 8, 12) !== 'WAVE') {
  console.error(`encode_music: ${wavPath} is not a WAV file`);
  process.exit(1);
}
let offset = 12, format = null, dataBytes = null;
while (offset + 8 <= wav.length) {
  const id = wav.toString('ascii', offset, offset + 4), size = wav.readUInt32LE(offset + 4);
  if (id === 'fmt ') {
    format = { tag: wav.readUInt16LE(offset + 8), channels: wav.readUInt16LE(offset + 10),
      rate: wav.readUInt32LE(offset + 12), bits: wav.readUInt16LE(offset + 22) };
  } else if (id === 'data') {
    dataBytes = size;
  }
  offset += 8 + size + (size & 1);
}
if (!format || dataBytes === null || format.tag !== 1 || format.bits !== 16) {
  console.error(`encode_music: ${wavPath} is not 16-bit PCM`);
  process.exit(1);
}
// 40 kbit/s, constant: about 0.5 MB for a minute and a half of mono music.
execFileSync(opusenc, ['--quiet', '--hard-cbr', '--bitrate', '40', wavPath, opusPath], { stdio: 'inherit' });
const samples = dataBytes / (2 * format.channels);
// The digest names this encoding: a page keeps its decoded WAV under it (web/src/pre.js).
const digest = createHash('sha256').update(readFileSync(opusPath)).digest('hex').slice(0, 16);
writeFileSync(jsonPath, JSON.stringify({ rate: format.rate, channels: format.channels, samples, digest }) + '\n');
