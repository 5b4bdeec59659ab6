#version 330
// Game field post-processing: soft scanlines and a slow glow over the camera's view.
in vec2 fragTexCoord;
in vec4 fragColor;
uniform sampler2D texture0;
uniform vec4 colDiffuse;
uniform float time;
out vec4 finalColor;

void main()
{
    vec4 texel = texture(texture0, fragTexCoord);
    float scanline = 0.92 + 0.08 * sin(gl_FragCoord.y * 3.14159);
    float glow = 0.04 * (0.5 + 0.5 * sin(time * 1.5));
    finalColor = vec4(texel.rgb * scanline + vec3(glow * 0.4, glow * 0.6, glow), 1.0) * colDiffuse;
}
