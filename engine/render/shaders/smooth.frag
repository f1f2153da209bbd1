// Edge smoothing of a scene drawn without multisampling: where the brightness steps sharply
// between neighbours, the pixel is blended with the scene a little way along the edge on both
// sides (the step runs across the gradient), which softens the staircase of a sloping edge.
// Flat pixels, most of the frame, keep their colour.
//
// The two samples along the edge are bilinear, worked out here from the pixel's 3x3
// neighbourhood rather than by the texture unit: a renderer that shades on the CPU fetches a
// pixel at a fraction of the cost of a filtered sample.
uniform sampler2D uFrame;
out vec4 fragColor;
float Luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uFrame, 0) - 1;
    // Columns and rows around p, clamped to the scene as the texture unit would.
    int x0 = max(p.x - 1, 0), x2 = min(p.x + 1, last.x);
    int y0 = max(p.y - 1, 0), y2 = min(p.y + 1, last.y);
    vec3 sw = texelFetch(uFrame, ivec2(x0, y0), 0).rgb;
    vec3 s = texelFetch(uFrame, ivec2(p.x, y0), 0).rgb;
    vec3 se = texelFetch(uFrame, ivec2(x2, y0), 0).rgb;
    vec3 w = texelFetch(uFrame, ivec2(x0, p.y), 0).rgb;
    vec3 c = texelFetch(uFrame, p, 0).rgb;
    vec3 e = texelFetch(uFrame, ivec2(x2, p.y), 0).rgb;
    vec3 nw = texelFetch(uFrame, ivec2(x0, y2), 0).rgb;
    vec3 n = texelFetch(uFrame, ivec2(p.x, y2), 0).rgb;
    vec3 ne = texelFetch(uFrame, ivec2(x2, y2), 0).rgb;
    float ln = Luma(n), ls = Luma(s), le = Luma(e), lw = Luma(w), m = Luma(c);
    float range = max(max(max(ln, ls), max(le, lw)), m) - min(min(min(ln, ls), min(le, lw)), m);
    // Along the edge, at right angles to the brightness gradient. A lone speck (a step all round,
    // no gradient) has no edge to follow.
    vec2 along = vec2(ls - ln, le - lw);
    float size = max(abs(along.x), abs(along.y));
    if (range < 0.04 || size < 0.001) {
        fragColor = vec4(c, 1.0);
        return;
    }
    // In scene pixels: 0.75 along the major axis.
    vec2 d = along / size * 0.75;
    vec2 f = abs(d);
    bool east = d.x >= 0.0, north = d.y >= 0.0;
    // Each row blended towards the side the sample at +d lies on (+) and the one at -d lies on (-).
    vec3 southPlus = mix(s, east ? se : sw, f.x), southMinus = mix(s, east ? sw : se, f.x);
    vec3 middlePlus = mix(c, east ? e : w, f.x), middleMinus = mix(c, east ? w : e, f.x);
    vec3 northPlus = mix(n, east ? ne : nw, f.x), northMinus = mix(n, east ? nw : ne, f.x);
    vec3 plus = mix(middlePlus, north ? northPlus : southPlus, f.y);
    vec3 minus = mix(middleMinus, north ? southMinus : northMinus, f.y);
    fragColor = vec4((c + plus + minus) / 3.0, 1.0);
}
