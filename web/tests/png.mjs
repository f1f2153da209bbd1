// Reads the PNG screenshots chromium takes (8-bit RGB or RGBA, not interlaced) into RGBA pixels,
// so that a test can compare parts of two pictures.
import { inflateSync } from 'node:zlib';

export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
        throw new Error(`PNG of depth ${depth}, colour type ${colour}, interlace ${interlace} is not read here`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  const line = Buffer.alloc(stride), previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const source = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let value = source[i];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = value & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 4; ++k)
        pixels[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    }
    line.copy(previous);
  }
  return { width, height, pixels };
}

/// The share of pixels in the rectangle (fractions of the picture) whose colour differs by more
/// than `tolerance` in some channel between two pictures of the same size.
export function changedShare(a, b, rect, tolerance = 24) {
  const x0 = Math.floor(rect.x * a.width), x1 = Math.floor((rect.x + rect.w) * a.width);
  const y0 = Math.floor(rect.y * a.height), y1 = Math.floor((rect.y + rect.h) * a.height);
  let changed = 0, all = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const i = (y * a.width + x) * 4;
      all++;
      for (let k = 0; k < 3; ++k) {
        if (Math.abs(a.pixels[i + k] - b.pixels[i + k]) > tolerance) {
          changed++;
          break;
        }
      }
    }
  }
  return all ? changed / all : 0;
}

/// The centre and bounds of the pixels that `match` (r, g, b) accepts inside `rect` (fractions),
/// in the picture's pixels; null when none do.
export function findPixels(picture, match, rect = { x: 0, y: 0, w: 1, h: 1 }) {
  const x0 = Math.floor(rect.x * picture.width), x1 = Math.floor((rect.x + rect.w) * picture.width);
  const y0 = Math.floor(rect.y * picture.height), y1 = Math.floor((rect.y + rect.h) * picture.height);
  let n = 0, sx = 0, sy = 0, top = Infinity, bottom = -1;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const i = (y * picture.width + x) * 4;
      if (!match(picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2])) continue;
      n++;
      sx += x;
      sy += y;
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
    }
  }
  return n ? { x: sx / n, y: sy / n, top, bottom, count: n } : null;
}
