// Lens flares: the flare texture times the vertex colour, added over everything. The texture is
// the global one the flare manager sets for each flare; declared as a property here, the
// material's own default would stand in front of it.
Shader "Hidden/Internal-Flare" {
SubShader {
	Tags { "IgnoreProjector"="True" }
	Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
	Blend One One
	Pass {
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _FlareTexture;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main ()
{
	gl_FragColor = v_color * texture2D (_FlareTexture, v_uv);
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 v_color;
out mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _FlareTexture;
in lowp vec4 v_color;
in mediump vec2 v_uv;
out mediump vec4 _glesFragColor;
void main ()
{
	_glesFragColor = v_color * texture (_FlareTexture, v_uv);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
