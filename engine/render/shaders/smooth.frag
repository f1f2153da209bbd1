// Edge smoothing of a scene drawn without multisampling: where the brightness steps sharply
// between neighbours, the pixel is blended with the scene a little way along the edge on both
// sides (the step runs across the gradient), which softens the staircase of a sloping edge.
// Flat pixels, most of the frame, keep their colour.
uniform sampler2D uFrame;  // bilinear
uniform vec2 uTexel;       // one scene pixel in texture units
out vec4 fragColor;
float Luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 c = texelFetch(uFrame, p, 0).rgb;
    float n = Luma(texelFetch(uFrame, p + ivec2(0, 1), 0).rgb);
    float s = Luma(texelFetch(uFrame, p - ivec2(0, 1), 0).rgb);
    float e = Luma(texelFetch(uFrame, p + ivec2(1, 0), 0).rgb);
    float w = Luma(texelFetch(uFrame, p - ivec2(1, 0), 0).rgb);
    float m = Luma(c);
    float range = max(max(max(n, s), max(e, w)), m) - min(min(min(n, s), min(e, w)), m);
    if (range < 0.04) {
        fragColor = vec4(c, 1.0);
        return;
    }
    // Along the edge: at right angles to the brightness gradient.
    vec2 along = vec2(s - n, e - w);
    float size = max(abs(along.x), abs(along.y));
    along = along / size * uTexel;
    vec2 uv = (vec2(p) + 0.5) * uTexel;
    vec3 a = texture(uFrame, uv + along * 0.75).rgb + texture(uFrame, uv - along * 0.75).rgb;
    fragColor = vec4((c + a) / 3.0, 1.0);
}
