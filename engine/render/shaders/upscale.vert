// One triangle that covers the whole window (as present.vert), with the scene's texture
// coordinates interpolated from its corners (0 to 1 across the window): cheaper on a renderer
// that shades on the CPU than working them out of gl_FragCoord in every pixel.
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    vUv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
